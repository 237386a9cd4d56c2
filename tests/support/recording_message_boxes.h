#pragma once
// Message boxes for tests: every box is recorded, in order, and answered at once as if OK was
// pressed.
#include <mutex>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace testing_support {

using platform::MessageBoxPresenter;
using platform::MessageIcon;
using platform::SetMessageBoxPresenter;

struct RecordedMessageBox {
  std::u16string text;
  std::u16string caption;
  MessageIcon icon;
  bool operator==(const RecordedMessageBox&) const = default;
};

class RecordingMessageBoxes : public MessageBoxPresenter {
 public:
  // Installs itself for the lifetime of the object.
  RecordingMessageBoxes() : previous_(SetMessageBoxPresenter(this)) {}
  ~RecordingMessageBoxes() override { SetMessageBoxPresenter(previous_); }
  RecordingMessageBoxes(const RecordingMessageBoxes&) = delete;
  RecordingMessageBoxes& operator=(const RecordingMessageBoxes&) = delete;

  void Show(std::u16string_view text, std::u16string_view caption, MessageIcon icon) override {
    const std::lock_guard lock(mutex_);
    boxes_.push_back({std::u16string(text), std::u16string(caption), icon});
  }

  std::vector<RecordedMessageBox> Boxes() const {
    const std::lock_guard lock(mutex_);
    return boxes_;
  }

 private:
  MessageBoxPresenter* previous_;
  mutable std::mutex mutex_;
  std::vector<RecordedMessageBox> boxes_;
};

}  // namespace testing_support
