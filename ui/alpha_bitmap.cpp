#include "ui/alpha_bitmap.h"

namespace ui {

// Row by row into a buffer that is not cleared first: every byte of it is written here.
AlphaBitmap PremultipliedBitmap(const skin::PngImage& skin) {
  AlphaBitmap bitmap{skin.Width(), skin.Height(), {}};
  bitmap.bytes.resize(static_cast<std::size_t>(skin.Width()) * skin.Height() * 4);
  const int channels = skin.Channels();
  std::uint8_t* out = bitmap.bytes.data();
  for (int y = 0; y < skin.Height(); ++y) {
    const std::uint8_t* in = skin.Row(y).data();
    for (int x = 0; x < skin.Width(); ++x, in += channels, out += 4) {
      const std::uint8_t alpha = channels == 4 ? in[3] : std::uint8_t{255};
      out[0] = Premultiply(in[2], alpha);
      out[1] = Premultiply(in[1], alpha);
      out[2] = Premultiply(in[0], alpha);
      out[3] = alpha;
    }
  }
  return bitmap;
}

}  // namespace ui
