#include "ui/alpha_bitmap.h"

namespace ui {

AlphaBitmap PremultipliedBitmap(const skin::PngImage& skin) {
  AlphaBitmap bitmap{skin.Width(), skin.Height(), {}};
  bitmap.bytes.reserve(static_cast<std::size_t>(skin.Width()) * skin.Height() * 4);
  for (int y = 0; y < skin.Height(); ++y) {
    for (int x = 0; x < skin.Width(); ++x) {
      const skin::Rgba pixel = skin.Pixel(x, y);
      bitmap.bytes.push_back(Premultiply(pixel.blue, pixel.alpha));
      bitmap.bytes.push_back(Premultiply(pixel.green, pixel.alpha));
      bitmap.bytes.push_back(Premultiply(pixel.red, pixel.alpha));
      bitmap.bytes.push_back(pixel.alpha);
    }
  }
  return bitmap;
}

}  // namespace ui
