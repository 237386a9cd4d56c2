#include <windows.h>

#include "platform/message_box.h"
#include "platform/win32_text.h"

namespace platform {
namespace {

UINT IconFlags(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kNone:
      return 0;
    case MessageIcon::kError:
      return MB_ICONERROR;
    case MessageIcon::kWarning:
      return MB_ICONWARNING;
    case MessageIcon::kInformation:
      return MB_ICONINFORMATION;
  }
  return 0;
}

class Win32MessageBoxes : public MessageBoxPresenter {
 public:
  void Show(std::u16string_view text, std::u16string_view caption, MessageIcon icon) override {
    // No owner window: task-modal keeps the program's own windows inert while the box is up.
    MessageBoxW(nullptr, WideZ(text).c_str(), WideZ(caption).c_str(),
                MB_OK | MB_TASKMODAL | IconFlags(icon));
  }
};

}  // namespace

MessageBoxPresenter& NativeMessageBoxPresenter() {
  static Win32MessageBoxes native;
  return native;
}

}  // namespace platform
