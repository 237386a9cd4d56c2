#include "ui/pixel_region.h"

#include <algorithm>

namespace ui {

PixelRegion::PixelRegion(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      members_(static_cast<std::size_t>(width_) * height_, 0) {}

void PixelRegion::Or(const skin::Rect& rect) {
  const skin::Rect area = rect.Intersect({0, 0, width_, height_});
  for (auto y = area.top; y < area.bottom; ++y) {
    const auto row = members_.begin() + y * width_;
    std::fill(row + area.left, row + area.right, std::uint8_t{1});
  }
}

void PixelRegion::XorPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  members_[static_cast<std::size_t>(y) * width_ + x] ^= 1;
}

bool PixelRegion::Contains(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return members_[static_cast<std::size_t>(y) * width_ + x] != 0;
}

std::vector<RegionRun> PixelRegion::Runs() const {
  std::vector<RegionRun> runs;
  for (int y = 0; y < height_; ++y) {
    int x = 0;
    while (x < width_) {
      if (!Contains(x, y)) {
        ++x;
        continue;
      }
      const int left = x;
      while (x < width_ && Contains(x, y)) ++x;
      runs.push_back({y, left, x});
    }
  }
  return runs;
}

}  // namespace ui
