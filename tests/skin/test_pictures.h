#pragma once
// Small pictures for the skin's tests, whose pixels tell where they came from.
#include <cstdint>
#include <vector>

#include "skin/png_image.h"

namespace skin::test_pictures {

// Every pixel of one colour.
inline PngImage Filled(int width, int height, Rgba colour, bool alpha = true) {
  PngImage image(width, height, alpha);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, colour);
  }
  return image;
}

// Pixel (x, y) holds red x, green y, blue `seed` and alpha 255 - x (all modulo 256).
inline PngImage Pattern(int width, int height, std::uint8_t seed, bool alpha = true) {
  PngImage image(width, height, alpha);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.SetPixel(x, y,
                     {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), seed,
                      static_cast<std::uint8_t>(255 - x)});
    }
  }
  return image;
}

}  // namespace skin::test_pictures
