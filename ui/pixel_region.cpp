/*
 * Stores region membership as one byte per frame pixel and turns it, or other pixel data, into row
 * runs through one shared scanner, AppendRuns, which takes a per-pixel membership test. The scans
 * read alpha bitmaps as four bytes per pixel with alpha last, and surfaces as three bytes per
 * pixel.
 */
#include "ui/pixel_region.h"

namespace ui {
namespace {

// Adds the runs of pixels [left, right) of row y that `member` takes.
template <typename Member>
void AppendRuns(std::vector<RegionRun>& runs, int y, int left, int right, const Member& member) {
  // Each pass extends end over member pixels, then steps past the first non-member: members at 2,
  // 3, 4 and 7 of [0, 10) give runs [2, 5) and [7, 8).
  for (int x = left; x < right;) {
    int end = x;
    while (end < right && member(end)) ++end;
    if (end > x) runs.push_back({y, x, end});
    x = end + 1;
  }
}

bool IsWhite(const std::uint8_t* pixel) {
  return pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
}

}  // namespace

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
    AppendRuns(runs, y, 0, Width(), [this, y](int x) { return Contains(x, y); });
  }
  return runs;
}

std::vector<RegionRun> OpaqueRuns(const AlphaBitmap& bitmap) {
  std::vector<RegionRun> runs;
  for (int y = 0; y < bitmap.height; ++y) {
    const auto row = bitmap.Row(y);
    AppendRuns(runs, y, 0, bitmap.width,
               [&row](int x) { return row[static_cast<std::size_t>(x) * 4 + 3] != 0; });
  }
  return runs;
}

std::vector<RegionRun> RunsOutsideWhite(const PixelRegion& region, const skin::Surface& shown) {
  std::vector<RegionRun> runs;
  for (const RegionRun& run : region.Runs()) {
    // Rows below the surface have no pixels to test, so their runs are kept whole.
    if (run.y >= shown.Height()) {
      runs.push_back(run);
      continue;
    }
    const auto row = shown.Row(run.y);
    AppendRuns(runs, run.y, run.left, std::min(run.right, shown.Width()),
               [&row](int x) { return !IsWhite(&row[static_cast<std::size_t>(x) * 3]); });
  }
  return runs;
}

bool WhitenessChanged(const skin::Surface& before, const skin::Surface& after,
                      const skin::Rect& area) {
  for (auto y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* old = before.Row(static_cast<int>(y)).data() + area.left * 3;
    const std::uint8_t* now = after.Row(static_cast<int>(y)).data() + area.left * 3;
    // Compares whiteness only, so a pixel changing between two non-white colours does not count.
    for (auto x = area.left; x < area.right; ++x, old += 3, now += 3) {
      if (IsWhite(old) != IsWhite(now)) return true;
    }
  }
  return false;
}

}  // namespace ui
