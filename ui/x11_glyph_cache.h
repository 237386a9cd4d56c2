#pragma once
// The glyphs FreeType rendered, kept by face, pixel height and code point. A label's text is drawn
// again at every frame that touches it (the download figures change many times a second), and
// loading a glyph runs the font's hinting program each time; a kept glyph is only blended.
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

struct FT_FaceRec_;

namespace ui::x11 {

struct Glyph {
  bool loaded = false;  // false: the face has no usable glyph for the code point
  long advance = 0;     // 26.6 fixed point, as FreeType gives it
  int left = 0;         // the bitmap's offset from the pen, rightwards
  int top = 0;          // the bitmap's top above the baseline
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;  // rows * width bytes, 0 to 255
};

class GlyphCache {
 public:
  // The glyph of `point` in `face`, which the caller has set to `height` pixels.
  const Glyph& Get(FT_FaceRec_* face, int height, char32_t point);

 private:
  std::map<std::tuple<FT_FaceRec_*, int, char32_t>, Glyph> glyphs_;
};

}  // namespace ui::x11
