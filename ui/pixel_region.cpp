#include "ui/pixel_region.h"

namespace ui {

void PixelRegion::Or(const skin::Rect& rect) {
  members_.Fill(rect, 1);
}

void PixelRegion::XorPixel(int x, int y) {
  if (std::uint8_t* member = members_.Find(x, y)) *member ^= 1;
}

bool PixelRegion::Contains(int x, int y) const {
  return members_.At(x, y) != 0;
}

std::vector<RegionRun> PixelRegion::Runs() const {
  std::vector<RegionRun> runs;
  for (int y = 0; y < Height(); ++y) {
    int x = 0;
    while (x < Width()) {
      if (!Contains(x, y)) {
        ++x;
        continue;
      }
      const int left = x;
      while (x < Width() && Contains(x, y)) ++x;
      runs.push_back({y, left, x});
    }
  }
  return runs;
}

}  // namespace ui
