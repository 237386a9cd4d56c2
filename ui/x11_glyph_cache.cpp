/*
 * Renders glyphs with FreeType on first request and keeps them in a map keyed by face, pixel
 * height and code point, so a later Get for the same key returns the stored bitmap without loading
 * the glyph again.
 */
#include "ui/x11_glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace ui::x11 {
namespace {

Glyph Render(FT_Face face, char32_t point) {
  Glyph glyph;
  // A failed load still yields a glyph, with loaded false and no coverage, and Get caches it, so
  // that key is not loaded again.
  if (FT_Load_Char(face, point, FT_LOAD_RENDER) != 0) return glyph;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.loaded = true;
  glyph.advance = slot->advance.x;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.reserve(static_cast<std::size_t>(glyph.width) * glyph.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // The pitch can differ from the width, so each row is copied on its own, leaving coverage
    // packed at exactly width bytes per row.
    const unsigned char* from = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
    glyph.coverage.insert(glyph.coverage.end(), from, from + bitmap.width);
  }
  return glyph;
}

}  // namespace

const Glyph& GlyphCache::Get(FT_Face face, int height, char32_t point) {
  const auto key = std::make_tuple(face, height, point);
  const auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  return glyphs_.emplace(key, Render(face, point)).first->second;
}

}  // namespace ui::x11
