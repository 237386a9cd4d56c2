#pragma once
// One byte per pixel of a fixed frame: the storage of the region and the hit mask. Pixels outside
// the frame read as 0 and are never written.
#include <cstdint>
#include <vector>

#include "skin/geometry.h"

namespace ui {

class ByteGrid {
 public:
  ByteGrid() = default;
  // All 0, width x height.
  ByteGrid(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Sets the rectangle, clipped to the frame, to `value`.
  void Fill(const skin::Rect& rect, std::uint8_t value);
  std::uint8_t At(int x, int y) const;
  // The byte of a pixel inside the frame, or null outside it.
  std::uint8_t* Find(int x, int y);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace ui
