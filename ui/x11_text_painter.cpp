/*
 * Draws and measures label text with FreeType faces made from font bytes the caller installs.
 * Install copies the bytes into a Font that keeps them alive beside its face. Find picks a face by
 * family name and falls back to the first one installed. SizedFace sets that face's pixel height
 * before every measure or draw, so one face serves all heights. Glyphs come from glyphs_ by face,
 * height and code point, and pen positions stay in 64ths of a pixel until placed. DrawText blends
 * each glyph's coverage into a blue-green-red surface, clipped to box, clip and surface bounds.
 */
#include "ui/x11_text_painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "platform/text.h"

namespace ui::x11 {

// Owns the FreeType library handle; a failed init leaves it null, and Install then refuses every
// font.
struct FreeTypeTextPainter::Library {
  FT_Library handle = nullptr;
  Library() {
    if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
  }
  ~Library() {
    if (handle) FT_Done_FreeType(handle);
  }
};

// FreeType reads the face from `bytes`, so they must outlive it: the destructor body frees the
// face before the members, and with them the vector, are destroyed.
struct FreeTypeTextPainter::Font {
  std::vector<std::byte> bytes;
  FT_Face face = nullptr;
  ~Font() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

// The code points of a UTF-16 text; an unpaired surrogate stands for itself.
std::vector<char32_t> CodePoints(std::u16string_view text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    // A high surrogate (D800–DBFF) pairs only when a low one (DC00–DFFF) follows; a lone or
    // trailing half is pushed unchanged.
    const bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    if (!pair) {
      points.push_back(unit);
      continue;
    }
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the low unit is then
    // skipped.
    points.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
    ++i;
  }
  return points;
}

std::uint8_t Blend(std::uint8_t below, std::uint8_t colour, unsigned coverage) {
  // A coverage-weighted average rounded to nearest: below 0, colour 255, coverage 128 gives (32640
  // + 127) / 255 = 128.
  return static_cast<std::uint8_t>((below * (255 - coverage) + colour * coverage + 127) / 255);
}

// Blends the glyph with its bitmap's top left corner at (left, top) into the visible part of the
// target.
void BlendGlyph(skin::Surface& target, const Glyph& glyph, int left, int top,
                const skin::Rect& visible, skin::Rgb colour) {
  // Clips the glyph's columns to the visible span: with visible.left 10 and left 7, drawing starts
  // at column 3.
  const int firstColumn = std::max(0, static_cast<int>(visible.left) - left);
  const int endColumn = std::min(glyph.width, static_cast<int>(visible.right) - left);
  if (firstColumn >= endColumn) return;
  for (int row = 0; row < glyph.rows; ++row) {
    const int y = top + row;
    if (y < visible.top || y >= visible.bottom) continue;
    const std::uint8_t* coverage = glyph.coverage.data() + static_cast<long>(row) * glyph.width;
    // Surface rows hold three bytes a pixel, in blue, green, red order.
    std::uint8_t* pixel = target.Row(y).data() + static_cast<long>(left + firstColumn) * 3;
    for (int column = firstColumn; column < endColumn; ++column, pixel += 3) {
      const unsigned cover = coverage[column];
      // Zero coverage leaves the pixel exactly as it was.
      if (cover == 0) continue;
      pixel[0] = Blend(pixel[0], colour.blue, cover);
      pixel[1] = Blend(pixel[1], colour.green, cover);
      pixel[2] = Blend(pixel[2], colour.red, cover);
    }
  }
}

}  // namespace

FreeTypeTextPainter::FreeTypeTextPainter() : library_(std::make_unique<Library>()) {}
FreeTypeTextPainter::~FreeTypeTextPainter() {
  fonts_.clear();  // the faces go before their library
}

bool FreeTypeTextPainter::Install(std::span<const std::byte> font) {
  if (!library_->handle) return false;
  auto installed = std::make_unique<Font>();
  // The copy lets the caller's span go once Install returns.
  installed->bytes.assign(font.begin(), font.end());
  const auto* data = reinterpret_cast<const FT_Byte*>(installed->bytes.data());
  if (FT_New_Memory_Face(library_->handle, data, static_cast<FT_Long>(installed->bytes.size()), 0,
                         &installed->face) != 0) {
    // Reset so that the Font destructor does not free a face FreeType never made.
    installed->face = nullptr;
    return false;
  }
  fonts_.push_back(std::move(installed));
  return true;
}

FreeTypeTextPainter::Font* FreeTypeTextPainter::Find(const std::u16string& family) {
  if (fonts_.empty()) return nullptr;
  const std::string name = platform::Utf8FromUtf16(family);
  const auto named = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& font) {
    // Faces without a family name never match.
    return font->face->family_name && name == font->face->family_name;
  });
  return named != fonts_.end() ? named->get() : fonts_.front().get();
}

FT_Face FreeTypeTextPainter::SizedFace(const FontSpec& font) {
  Font* installed = Find(font.face);
  if (!installed || font.height <= 0) return nullptr;
  // A width of 0 makes FreeType use the height for both. The face is shared, so every caller
  // resizes it first.
  const bool sized = FT_Set_Pixel_Sizes(installed->face, 0, static_cast<FT_UInt>(font.height)) == 0;
  return sized ? installed->face : nullptr;
}

int FreeTypeTextPainter::AdvanceWidth(FT_Face face, int height,
                                      const std::vector<char32_t>& points) {
  long width = 0;
  for (const char32_t point : points) width += glyphs_.Get(face, height, point).advance;
  // Advances are summed in 64ths before shifting, so fractions add up: three advances of 448 give
  // 1344, or 21 pixels.
  return static_cast<int>(width >> 6);
}

int FreeTypeTextPainter::Width(std::u16string_view text, const FontSpec& font) {
  const FT_Face face = SizedFace(font);
  return face ? AdvanceWidth(face, font.height, CodePoints(text)) : 0;
}

int FreeTypeTextPainter::LineHeight(const FontSpec& font) {
  const FT_Face face = SizedFace(font);
  // The face's line spacing, converted from 64ths to whole pixels.
  return face ? static_cast<int>(face->size->metrics.height >> 6) : 0;
}

void FreeTypeTextPainter::DrawText(skin::Surface& target, const skin::Rect& box,
                                   const skin::Rect& clip, std::u16string_view text,
                                   const FontSpec& font, TextAlign align) {
  const skin::Rect visible = box.Intersect(clip).Intersect(target.Bounds());
  if (visible.Empty() || text.empty()) return;
  const FT_Face face = SizedFace(font);
  if (!face) return;
  const std::vector<char32_t> points = CodePoints(text);
  // The line's cell starts at the box's top, as the system's own text does: the baseline lies
  // one ascent below it.
  const int baseline =
      static_cast<int>(box.top) + static_cast<int>(face->size->metrics.ascender >> 6);
  long pen = static_cast<long>(box.left) << 6;
  // Right alignment starts the pen one text width left of box.right: right 200 and width 50 give
  // pen 150 << 6. Any other alignment starts at box.left.
  if (align == TextAlign::kRight)
    pen = static_cast<long>(box.right - AdvanceWidth(face, font.height, points)) << 6;
  for (const char32_t point : points) {
    const Glyph& glyph = glyphs_.Get(face, font.height, point);
    // A glyph that failed to load is skipped without moving the pen.
    if (!glyph.loaded) continue;
    // The glyph's left bearing shifts it from the pen; its top is measured upward from the
    // baseline.
    BlendGlyph(target, glyph, static_cast<int>(pen >> 6) + glyph.left, baseline - glyph.top,
               visible, font.colour);
    pen += glyph.advance;
  }
}

}  // namespace ui::x11
