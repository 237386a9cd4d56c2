#pragma once
// A 24-bit drawing surface: the off-screen bitmap in which controls compose a paint before a window
// backend copies it to the screen in one go.
#include <cstddef>
#include <cstdint>
#include <span>

#include "skin/geometry.h"
#include "skin/pixel_bytes.h"

namespace skin {

// Rows run from the top; each pixel is three bytes in blue, green, red order with no padding, so a
// backend can hand a row to the screen as it is.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect Bounds() const { return {0, 0, width_, height_}; }

  // Changes the size; the part that both sizes share keeps its pixels, new pixels are black.
  void Resize(int width, int height);
  // Changes the size for a caller that writes every pixel before any is read: no pixel is kept and
  // the new ones hold whatever the memory held.
  void ResizeForOverwrite(int width, int height);

  Rgb Pixel(int x, int y) const;
  void SetPixel(int x, int y, Rgb colour);
  // One row of Width() * 3 bytes.
  std::span<std::uint8_t> Row(int y);
  std::span<const std::uint8_t> Row(int y) const;

 private:
  std::size_t Index(int x, int y) const;
  int width_ = 0;
  int height_ = 0;
  PixelBytes bytes_;
};

}  // namespace skin
