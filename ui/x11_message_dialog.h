#pragma once
// One message box on X11: its caption, its text with the text's line breaks (long lines wrapped,
// see ui/message_lines), an icon of its kind and an OK button, drawn with the launcher's FreeType
// text; Enter, Escape, Space, the OK button and the window manager's close all dismiss it. Used
// only by x11_* sources.
#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "skin/surface.h"
#include "ui/message_box_queue.h"
#include "ui/message_lines.h"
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
  LineLimits Limits(int textLeft) const;
  void Layout(FreeTypeTextPainter& text, const MessageText& message, bool titled);
  void Paint(FreeTypeTextPainter& text, const MessageText& message);
  void CreateWindow(Window owner, const std::u16string& caption);
  void OnKey(const XKeyEvent& event);
  bool OnButton(const XButtonEvent& event) const;

  Display* display_;
  Window window_ = None;
  GC gc_ = nullptr;
  skin::Surface pixels_;
  std::vector<std::u16string> lines_;
  int title_height_ = 0;
  int line_height_ = 0;
  skin::Rect text_box_;
  skin::Rect icon_box_;
  skin::Rect button_;
  bool pressed_ = false;
  bool dismissed_ = false;
};

}  // namespace ui::x11
