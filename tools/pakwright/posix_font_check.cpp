/*
 * Reports whether FreeType can open the first face of an in-memory font. It creates and releases a
 * FreeType library on each call, so nothing is kept between calls.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/pakwright/font_check.h"

namespace tools::brand {

bool FontLoads(std::span<const std::byte> font) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  const bool loaded = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(font.data()),
                                         static_cast<FT_Long>(font.size()), 0, &face) == 0;
  if (loaded) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return loaded;
}

}  // namespace tools::brand
