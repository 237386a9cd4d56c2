/*
 * Draws one line of text onto a skin surface through GDI. The visible part of the text box is
 * copied into a temporary 24-bit DIB, GDI draws the text over those pixels with a transparent
 * background, and the pixels are copied back. The surface and the DIB both hold 3 bytes per pixel,
 * so rows copy without conversion.
 */
#include "ui/win32_text_painter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ui/win32_handles.h"

namespace ui::win32 {
namespace {

GdiObject<HFONT> CreateLabelFont(const FontSpec& font) {
  LOGFONTW description{};
  description.lfHeight = -font.height;  // negative: the character (em) height, without leading
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = font.clearType ? CLEARTYPE_QUALITY : DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // The face name is cut to LF_FACESIZE - 1 characters; the zeroed struct supplies the terminating
  // null.
  const std::size_t length = std::min<std::size_t>(font.face.size(), LF_FACESIZE - 1);
  std::memcpy(description.lfFaceName, font.face.data(), length * sizeof(wchar_t));
  return GdiObject<HFONT>(CreateFontIndirectW(&description));
}

// Copies `area` between the surface and the DIB (rows of 3 bytes per pixel on both sides).
void CopyArea(skin::Surface& surface, const TopDownDib& dib, const RECT& area, bool toDib) {
  // dib.width is the area's width, so each row copies exactly the visible span; the area must lie
  // inside the surface, which DrawText ensures by clipping to target.Bounds().
  const std::size_t bytes = static_cast<std::size_t>(dib.width) * 3;
  for (int y = 0; y < dib.height; ++y) {
    std::uint8_t* surfaceRow = surface.Row(area.top + y).data() + area.left * 3;
    std::uint8_t* dibRow = dib.bits + static_cast<std::size_t>(y) * dib.stride;
    if (toDib) {
      std::memcpy(dibRow, surfaceRow, bytes);
    } else {
      std::memcpy(surfaceRow, dibRow, bytes);
    }
  }
}

}  // namespace

void GdiTextPainter::DrawText(skin::Surface& target, const skin::Rect& box, const skin::Rect& clip,
                              std::u16string_view text, const FontSpec& font, TextAlign align) {
  // Clipping to the box, the clip and the surface keeps the DIB to pixels that exist and may
  // change.
  const skin::Rect visible = box.Intersect(clip).Intersect(target.Bounds());
  if (visible.Empty() || text.empty()) return;
  const RECT area{static_cast<LONG>(visible.left), static_cast<LONG>(visible.top),
                  static_cast<LONG>(visible.right), static_cast<LONG>(visible.bottom)};
  TopDownDib dib = CreateTopDownDib(area.right - area.left, area.bottom - area.top, 24);
  GdiObject<HFONT> labelFont = CreateLabelFont(font);
  MemoryDc dc;
  if (!dib.bits || !labelFont || !dc.Get()) return;
  // The existing pixels go in first, so the transparent background mode draws the text over the
  // real background rather than over the DIB's initial contents.
  CopyArea(target, dib, area, true);
  {
    Selection bitmap(dc.Get(), dib.bitmap.Get());
    Selection selectedFont(dc.Get(), labelFont.Get());
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), RGB(font.colour.red, font.colour.green, font.colour.blue));
    // The box in the DIB's coordinates: the text keeps its place when the box is clipped.
    RECT place{static_cast<LONG>(box.left - area.left), static_cast<LONG>(box.top - area.top),
               static_cast<LONG>(box.right - area.left), static_cast<LONG>(box.bottom - area.top)};
    // DT_NOCLIP lets glyphs reach past the box; the DIB's own size still limits them to the
    // visible area.
    const UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_TOP | DT_NOCLIP |
                        (align == TextAlign::kRight ? DT_RIGHT : DT_LEFT);
    std::wstring line(reinterpret_cast<const wchar_t*>(text.data()), text.size());
    ::DrawTextW(dc.Get(), line.data(), static_cast<int>(line.size()), &place, format);
    // GDI may batch its drawing; the flush makes sure the text is in the DIB's bits before they
    // are copied back.
    GdiFlush();
  }
  CopyArea(target, dib, area, false);
}

}  // namespace ui::win32
