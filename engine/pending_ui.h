#pragma once
// Interface changes that an update run stores on its own thread and applies on the UI thread while
// it waits (see RunView::Post).
#include <cstdint>
#include <string>

#include "engine/ui_seam.h"

namespace engine {

struct PendingTargets {
  ProgressBar* fileBar;
  ProgressBar* totalBar;
  Label* statusLabel;
  Label* downloadLabel;
  Label* speedLabel;
  TaskbarSink* taskbar;  // may be null
};

class PendingUi {
 public:
  // Each setter stores its value and marks it changed; setters chain.
  PendingUi& SetFilePosition(std::int64_t value);
  PendingUi& SetFileMax(std::int64_t value);
  PendingUi& SetTotalPosition(std::int64_t value);
  PendingUi& SetTotalMax(std::int64_t value);
  PendingUi& SetStatusText(std::u16string text);
  PendingUi& SetDownloadText(std::u16string text);
  PendingUi& SetSpeedText(std::u16string text);

  // On the UI thread: applies the marked changes in a fixed order (file position, file max, total
  // position with its taskbar mirror, total max, status, download and speed texts) and clears the
  // marks. The taskbar mirrors the total bar as it is after its position is set, so a maximum
  // pending in the same post is not yet shown there.
  void Apply(const PendingTargets& targets);

 private:
  std::int64_t filePosition_ = 0;
  std::int64_t fileMax_ = 0;
  std::int64_t totalPosition_ = 0;
  std::int64_t totalMax_ = 0;
  std::u16string statusText_;
  std::u16string downloadText_;
  std::u16string speedText_;
  bool filePositionChanged_ = false;
  bool totalPositionChanged_ = false;
  bool fileMaxChanged_ = false;
  bool totalMaxChanged_ = false;
  bool statusTextChanged_ = false;
  bool downloadTextChanged_ = false;
  bool speedTextChanged_ = false;
};

}  // namespace engine
