#pragma once
// Fuzz targets answer every message box at once and show nothing.
#include "platform/message_box.h"

namespace fuzzing {

class DiscardingMessageBoxes : public platform::MessageBoxPresenter {
 public:
  DiscardingMessageBoxes() { platform::SetMessageBoxPresenter(this); }
  void Show(std::u16string_view, std::u16string_view, platform::MessageIcon) override {}
};

}  // namespace fuzzing
