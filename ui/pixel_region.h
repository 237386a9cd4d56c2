#pragma once
// A window region built pixel-exactly from rectangles (OR) and single pixels (XOR), inside a
// fixed frame (the window's client area; whatever lies outside it is never part of the region).
// A backend turns its row runs into the system's region (an HRGN, X shapes). Beside it, the scans
// that a backend which cuts a window's shape itself (X11) makes of the skin and of a colour key.
#include <vector>

#include "skin/geometry.h"
#include "skin/surface.h"
#include "ui/alpha_bitmap.h"
#include "ui/byte_grid.h"

namespace ui {

// Pixels [left, right) of row y.
struct RegionRun {
  int y = 0;
  int left = 0;
  int right = 0;
  bool operator==(const RegionRun&) const = default;
};

class PixelRegion {
 public:
  PixelRegion() = default;
  // An empty region inside a frame of width x height pixels.
  PixelRegion(int width, int height) : members_(width, height) {}

  int Width() const { return members_.Width(); }
  int Height() const { return members_.Height(); }

  // Adds the rectangle, clipped to the frame.
  void Or(const skin::Rect& rect);
  // Flips the pixel's membership; a pixel outside the frame changes nothing.
  void XorPixel(int x, int y);
  bool Contains(int x, int y) const;
  // The region as runs of member pixels, row by row from the top, left to right.
  std::vector<RegionRun> Runs() const;

 private:
  ByteGrid members_;
};

// The runs of the picture's pixels that are not fully transparent, row by row from the top.
std::vector<RegionRun> OpaqueRuns(const AlphaBitmap& bitmap);

// The region's runs less the pure white (255, 255, 255) pixels of `shown`, the holes of a white
// colour key. A row below the surface keeps its runs whole; in the surface's rows, what lies right
// of it is left out.
std::vector<RegionRun> RunsOutsideWhite(const PixelRegion& region, const skin::Surface& shown);

// True when a pixel of `area` is pure white in one surface and not in the other: the colour key's
// holes have changed there.
bool WhitenessChanged(const skin::Surface& before, const skin::Surface& after,
                      const skin::Rect& area);

}  // namespace ui
