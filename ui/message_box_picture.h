#pragma once
// A message box that the launcher draws itself, where the window system offers no box of its own
// (X11): its caption, its text's lines (long lines wrapped, see ui/message_lines), an icon of its
// kind and an OK button, laid out to fit the screen. The backend shows the picture in a window of
// its size and asks it whether a click was on OK.
#include <string>
#include <vector>

#include "skin/surface.h"
#include "ui/message_box_queue.h"
#include "ui/message_lines.h"
#include "ui/text_painter.h"
#include "ui/window_types.h"

namespace ui {

class MessageBoxPicture {
 public:
  // Lays the box out for a screen of the size given and draws it. `titled`: the box draws its
  // caption itself, for a screen with no window manager to give it a title bar.
  MessageBoxPicture(MeasuringTextPainter& text, const MessageText& message, bool titled,
                    int screenWidth, int screenHeight);

  // The whole box, its size the window's.
  const skin::Surface& Pixels() const { return pixels_; }
  // Whether `point` (in the box) lies on the OK button.
  bool OnOkButton(Point point) const;

 private:
  LineLimits Limits(int textLeft, int screenWidth, int screenHeight) const;
  void Layout(MeasuringTextPainter& text, const MessageText& message, int screenWidth,
              int screenHeight);
  void Paint(MeasuringTextPainter& text, const MessageText& message);

  skin::Surface pixels_;
  std::vector<std::u16string> lines_;
  int titleHeight_ = 0;
  int lineHeight_ = 0;
  skin::Rect textBox_;
  skin::Rect iconBox_;
  skin::Rect button_;
};

}  // namespace ui
