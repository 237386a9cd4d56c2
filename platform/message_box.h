#pragma once
// Modal message boxes with no owner window. Callable from any thread: the call returns when the
// user has closed the box (OK is the only button).
#include <string_view>

namespace platform {

enum class MessageIcon { kNone, kError, kWarning, kInformation };

// Shows how message boxes are presented: the native dialog, a console line, or a test's recorder.
class MessageBoxPresenter {
 public:
  virtual ~MessageBoxPresenter() = default;
  // Called on any thread, possibly on several at once.
  virtual void Show(std::u16string_view text, std::u16string_view caption, MessageIcon icon) = 0;
};

void ShowMessageBox(std::u16string_view text, std::u16string_view caption, MessageIcon icon);

// Makes `presenter` show every later message box (nullptr: the native one again); returns the one
// it replaces. The presenter must outlive its use.
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

// The platform's own message box presenter.
MessageBoxPresenter& NativeMessageBoxPresenter();

}  // namespace platform
