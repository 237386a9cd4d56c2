#pragma once
// One message box on X11: a window that shows the box's picture (ui/message_box_picture), drawn
// with the launcher's FreeType text; Enter, Escape, Space, the OK button and the window manager's
// close all dismiss it. Used only by x11_* sources.
#include <X11/Xlib.h>

#include "ui/message_box_picture.h"
#include "ui/x11_text_painter.h"

namespace ui::x11 {

class MessageDialog {
 public:
  // Maps the box in the middle of the screen, transient for `owner` (None: no owner). `titled`:
  // the box draws its caption itself, since no window manager gives it a title bar.
  MessageDialog(Display* display, FreeTypeTextPainter& text, const MessageText& message,
                Window owner, bool titled);
  ~MessageDialog();
  MessageDialog(const MessageDialog&) = delete;
  MessageDialog& operator=(const MessageDialog&) = delete;

  Window Handle() const { return window_; }
  bool Dismissed() const { return dismissed_; }
  // An event of this box's window.
  void Handle(const XEvent& event);

 private:
  void CreateWindow(Window owner, const std::u16string& caption);
  void OnKey(const XKeyEvent& event);
  bool OnButton(const XButtonEvent& event) const;

  Display* display_;
  MessageBoxPicture picture_;
  Window window_ = None;
  GC gc_ = nullptr;
  bool pressed_ = false;
  bool dismissed_ = false;
};

}  // namespace ui::x11
