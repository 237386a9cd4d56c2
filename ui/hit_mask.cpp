/*
 * Pixels are stored row by row, one byte each, all 0 at first; a negative size becomes 0.
 */
#include "ui/hit_mask.h"

#include <algorithm>

namespace ui {

HitMask::HitMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0) {}

void HitMask::FillWhite(const skin::Rect& rect) {
  // Clipping to the mask first keeps every index inside the buffer.
  const skin::Rect area = rect.Intersect({0, 0, width_, height_});
  for (auto y = area.top; y < area.bottom; ++y) {
    const auto row = pixels_.begin() + y * width_;
    std::fill(row + area.left, row + area.right, std::uint8_t{255});
  }
}

bool HitMask::IsWhite(int x, int y) const {
  // Coordinates outside the mask read as black.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return pixels_[static_cast<std::size_t>(y) * width_ + x] != 0;
}

}  // namespace ui
