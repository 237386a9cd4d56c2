#pragma once
// A 32-bit picture with premultiplied alpha, as a per-pixel-alpha layered window takes it.
#include <cstdint>
#include <span>

#include "skin/pixel_bytes.h"
#include "skin/png_image.h"

namespace ui {

// Rows run from the top; each pixel is four bytes: blue, green, red premultiplied by alpha, then
// alpha. No padding between rows.
struct AlphaBitmap {
  int width = 0;
  int height = 0;
  skin::PixelBytes bytes;

  std::span<const std::uint8_t> Row(int y) const {
    return std::span(bytes).subspan(static_cast<std::size_t>(y) * width * 4,
                                    static_cast<std::size_t>(width) * 4);
  }
};

// MulDiv(value, alpha, 255): the product divided by 255, rounded to the nearest integer.
constexpr std::uint8_t Premultiply(std::uint8_t value, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((value * alpha + 127) / 255);
}

// The skin picture premultiplied for a per-pixel-alpha window, row by row from the top. A picture
// without alpha counts as opaque.
AlphaBitmap PremultipliedBitmap(const skin::PngImage& skin);

}  // namespace ui
