#pragma once
// Drawing a label's text into a surface: the window system's font engine does it (GDI on
// Windows), so that private fonts and ClearType look as the system draws them.
#include <cstdint>
#include <string>
#include <string_view>

#include "skin/geometry.h"
#include "skin/surface.h"

namespace ui {

enum class TextAlign { kLeft, kRight };

struct FontSpec {
  std::u16string face;
  int height = 0;  // character height in pixels (the em height, without internal leading)
  skin::Rgb colour;
  bool clearType = false;  // ClearType quality; otherwise the system's default quality
  bool operator==(const FontSpec&) const = default;
};

class TextPainter {
 public:
  virtual ~TextPainter() = default;
  // Draws `text` on one line at the top of `box` (surface coordinates), aligned left or right in
  // it, with no background and no prefix characters; nothing outside `box` or `clip` changes.
  // Called on the window thread.
  virtual void DrawText(skin::Surface& target, const skin::Rect& box, const skin::Rect& clip,
                        std::u16string_view text, const FontSpec& font, TextAlign align) = 0;
};

// A painter that also measures: what a backend that lays out text itself (its own message boxes)
// offers.
class MeasuringTextPainter : public TextPainter {
 public:
  // The advance width of one line of `text`, and the distance between two lines, in pixels; 0
  // when the painter has no font.
  virtual int Width(std::u16string_view text, const FontSpec& font) = 0;
  virtual int LineHeight(const FontSpec& font) = 0;
};

}  // namespace ui
