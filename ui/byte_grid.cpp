/*
 * Backs a fixed width x height frame with one byte per pixel in row-major order; reads outside it
 * give 0, and writes outside it are clipped or refused.
 */
#include "ui/byte_grid.h"

#include <algorithm>

namespace ui {

// Negative sizes become 0, giving an empty grid.
ByteGrid::ByteGrid(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytes_(static_cast<std::size_t>(width_) * height_, 0) {}

void ByteGrid::Fill(const skin::Rect& rect, std::uint8_t value) {
  // A rectangle wholly outside the frame clips to empty and writes nothing.
  const skin::Rect area = rect.Intersect({0, 0, width_, height_});
  for (auto y = area.top; y < area.bottom; ++y) {
    const auto row = bytes_.begin() + y * width_;
    std::fill(row + area.left, row + area.right, value);
  }
}

std::uint8_t ByteGrid::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return bytes_[static_cast<std::size_t>(y) * width_ + x];
}

std::uint8_t* ByteGrid::Find(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  return &bytes_[static_cast<std::size_t>(y) * width_ + x];
}

}  // namespace ui
