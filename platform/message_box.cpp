/*
 * Sends each message box to the presenter set last, or to the native one while none is set. The
 * pointer is atomic, so any thread may read or swap it.
 */
#include "platform/message_box.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<MessageBoxPresenter*> current_presenter{nullptr};
}  // namespace

void ShowMessageBox(std::u16string_view text, std::u16string_view caption, MessageIcon icon) {
  MessageBoxPresenter* presenter = current_presenter.load();
  (presenter ? *presenter : NativeMessageBoxPresenter()).Show(text, caption, icon);
}

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
  // Returns the previous presenter so the caller can restore it.
  return current_presenter.exchange(presenter);
}

}  // namespace platform
