#pragma once
// The foreground's hit-test mask: one byte per client pixel, 0 (black) where the window's default
// handling answers and nonzero (white) where a press drags the window. One read per hit test.
#include "ui/byte_grid.h"

namespace ui {

class HitMask {
 public:
  HitMask() = default;
  // All black, width x height.
  HitMask(int width, int height) : pixels_(width, height) {}

  int Width() const { return pixels_.Width(); }
  int Height() const { return pixels_.Height(); }
  // Fills the rectangle, clipped to the mask, with white.
  void FillWhite(const skin::Rect& rect) { pixels_.Fill(rect, 255); }
  // Whether the pixel is not black; pixels outside the mask are black.
  bool IsWhite(int x, int y) const { return pixels_.At(x, y) != 0; }

 private:
  ByteGrid pixels_;
};

}  // namespace ui
