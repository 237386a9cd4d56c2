#pragma once
// Labels' text drawn by GDI into a 24-bit surface. Included only by win32_* sources.
#include "ui/text_painter.h"
#include "ui/win32_handles.h"

namespace ui::win32 {

class GdiTextPainter : public TextPainter {
 public:
  // Copies the drawn area into a DIB section, lets GDI draw the text there with no background,
  // and copies it back, so GDI's ClearType blends over the skin that the surface holds.
  void DrawText(skin::Surface& target, const skin::Rect& box, const skin::Rect& clip,
                std::u16string_view text, const FontSpec& font, TextAlign align) override;
};

}  // namespace ui::win32
