#pragma once
// The foreground's hit-test mask: one byte per client pixel, 0 (black) where the window's default
// handling answers and nonzero (white) where a press drags the window. One read per hit test.
#include <cstdint>
#include <vector>

#include "skin/geometry.h"

namespace ui {

class HitMask {
 public:
  HitMask() = default;
  // All black, width x height.
  HitMask(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Fills the rectangle, clipped to the mask, with white.
  void FillWhite(const skin::Rect& rect);
  // Whether the pixel is not black; pixels outside the mask are black.
  bool IsWhite(int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace ui
