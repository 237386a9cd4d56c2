#pragma once
// Label text drawn with FreeType from the fonts the program installed from its own bytes, so the
// launcher needs no desktop font configuration. Used only by x11_* sources.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/text_painter.h"
#include "ui/x11_glyph_cache.h"

struct FT_FaceRec_;  // FreeType's face; its headers stay in the source

namespace ui::x11 {

class FreeTypeTextPainter : public MeasuringTextPainter {
 public:
  FreeTypeTextPainter();
  ~FreeTypeTextPainter() override;
  FreeTypeTextPainter(const FreeTypeTextPainter&) = delete;
  FreeTypeTextPainter& operator=(const FreeTypeTextPainter&) = delete;

  // Keeps the font's bytes (FreeType reads them for as long as the face lives); false when FreeType
  // cannot read them.
  bool Install(std::span<const std::byte> font);
  bool HasFont() const { return !fonts_.empty(); }
  void DrawText(skin::Surface& target, const skin::Rect& box, const skin::Rect& clip,
                std::u16string_view text, const FontSpec& font, TextAlign align) override;
  int Width(std::u16string_view text, const FontSpec& font) override;
  int LineHeight(const FontSpec& font) override;

 private:
  struct Font;
  // The installed font of that family; the first one installed when none has the name.
  Font* Find(const std::u16string& family);
  // The font's face set to the requested height; null when there is none.
  FT_FaceRec_* SizedFace(const FontSpec& font);
  int AdvanceWidth(FT_FaceRec_* face, int height, const std::vector<char32_t>& points);
  struct Library;
  std::unique_ptr<Library> library_;
  std::vector<std::unique_ptr<Font>> fonts_;
  GlyphCache glyphs_;
};

}  // namespace ui::x11
