// The X11 window system's message boxes: dialogs of the window thread, whether the box was asked
// for there or on another thread (MessageBoxQueue hands those over).
#include <algorithm>

#include "platform/files.h"
#include "ui/x11_window_properties.h"
#include "ui/x11_window_system.h"

namespace ui::x11 {
namespace {

// A box asked for before the launcher installed its own font (a missing settings resource) is
// written in the desktop's common sans face rather than left blank.
void InstallFallbackFont(FreeTypeTextPainter& text) {
  const auto bytes = platform::ReadWholeFile(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (bytes) text.Install(*bytes);
}

}  // namespace

MessageDialog* X11WindowSystem::DialogOf(Window handle) const {
  for (const OpenBox& box : dialogs_) {
    if (box.dialog->Handle() == handle) return box.dialog.get();
  }
  return nullptr;
}

MessageDialog& X11WindowSystem::OpenDialog(const MessageText& message,
                                           std::shared_ptr<BoxRequest> request) {
  // A drag never outlives the press that began it; the box takes the pointer's release.
  drag_.reset();
  if (!text_.HasFont()) InstallFallbackFont(text_);
  const LayerWindow* main = Find(1);
  const bool managed = SelectionOwned(display_, "WM_S");
  auto dialog = std::make_unique<MessageDialog>(display_, text_, message,
                                                main ? main->Handle() : None, !managed);
  dialogs_.push_back({std::move(dialog), std::move(request)});
  return *dialogs_.back().dialog;
}

// The window thread's own box: a modal loop of its own until the user closes it. Timers, paints
// and the update run's posts go on meanwhile.
void X11WindowSystem::ShowBoxHere(const MessageText& message) {
  const MessageDialog& dialog = OpenDialog(message, nullptr);
  Pump([&dialog] { return dialog.Dismissed(); });
  std::erase_if(dialogs_, [&dialog](const OpenBox& box) { return box.dialog.get() == &dialog; });
}

void X11WindowSystem::OpenRequestedBoxes() {
  for (std::shared_ptr<BoxRequest>& request : boxes_.TakeNew()) {
    const MessageText message = request->message;
    OpenDialog(message, std::move(request));
  }
}

void X11WindowSystem::CloseAnsweredBoxes() {
  std::erase_if(dialogs_, [this](const OpenBox& box) {
    if (!box.request || !box.dialog->Dismissed()) return false;
    boxes_.Answer(*box.request);
    return true;
  });
}

void X11WindowSystem::CloseBoxesOfOtherThreads() {
  boxes_.Close();
  std::erase_if(dialogs_, [](const OpenBox& box) { return box.request != nullptr; });
}

}  // namespace ui::x11
