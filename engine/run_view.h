#pragma once
// The window as the stages of an update run see it: the pending changes and their post, the
// status, the current language's texts, the transfer labels, the buttons, the taskbar, and whether
// the window asked the run to stop. Everything but the direct writes the seam allows (label tags
// and visibility, the taskbar's progress state) reaches the window through `pending` and Post,
// applied on the UI thread while the run waits.
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "engine/download_settings.h"
#include "engine/pending_ui.h"
#include "engine/text_ids.h"

namespace engine {

class RunView {
 public:
  // Talks to the controls and services of `settings`, which must outlive the view.
  explicit RunView(const DownloadSettings& settings) : settings_(settings) {}
  RunView(const RunView&) = delete;
  RunView& operator=(const RunView&) = delete;

  // Any thread: a stopped run ends at once; its transfer is aborted, nothing more is fetched,
  // written, shown or posted (the window may be waiting for the run on its own thread).
  void RequestStop() { stop_.request_stop(); }
  bool StopRequested() const { return stop_.stop_requested(); }
  std::stop_token StopToken() const { return stop_.get_token(); }

  // --- on the run's thread ---
  // Applies `pending` on the UI thread and waits for it; nothing once a stop was requested.
  void Post();
  // Sets both buttons' Enabled to buttonsEnabled on the UI thread and waits for it.
  void ApplyButtons();
  // Text `id` of the current language.
  const std::u16string& LanguageText(TextId id) const;
  // Shows text `id` as the status (followed by `argument`, a path, in the second form), records the
  // status in the status label's Tag and posts with whatever else is pending.
  void ShowStatus(TextId id);
  void ShowStatus(TextId id, std::u16string_view argument);
  void ShowTransferLabels(bool visible);
  void ShowSpeedLabel();
  // Nothing without a taskbar.
  void SetTaskbarState(TaskbarState state);
  // The total bar's maximum, read from the run's thread.
  std::int64_t TotalMax() const;
  // Ends a failed update: the box "Unable to download..." with `message` when one is given (it may
  // be empty), then the status "Could not update files". Nothing for a stopped run: the window is
  // closing.
  void FailUpdate(std::optional<std::u16string_view> message = std::nullopt);

  PendingUi pending;
  bool buttonsEnabled = false;

 private:
  const DownloadSettings& settings_;
  std::stop_source stop_;
};

}  // namespace engine
