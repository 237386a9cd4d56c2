#pragma once
// A 32-bit picture with premultiplied alpha, as a per-pixel-alpha layered window takes it.
#include <cstdint>
#include <span>
#include <vector>

namespace ui {

// Rows run from the top; each pixel is four bytes: blue, green, red premultiplied by alpha, then
// alpha. No padding between rows.
struct AlphaBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;

  std::span<const std::uint8_t> Row(int y) const {
    return std::span(bytes).subspan(static_cast<std::size_t>(y) * width * 4,
                                    static_cast<std::size_t>(width) * 4);
  }
};

}  // namespace ui
