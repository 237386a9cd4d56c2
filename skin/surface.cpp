/*
 * Keeps a 24-bit top-down bitmap in blue, green, red byte order, three bytes per pixel, with rows
 * packed back to back. Resize copies the shared region into a new zeroed buffer;
 * ResizeForOverwrite only changes the buffer's length.
 */
#include "skin/surface.h"

#include <algorithm>
#include <cassert>

namespace skin {

Surface::Surface(int width, int height) {
  Resize(width, height);
}

void Surface::Resize(int width, int height) {
  assert(width >= 0 && height >= 0);
  // The same size keeps the pixels and does not reallocate.
  if (width == width_ && height == height_) return;
  PixelBytes resized(static_cast<std::size_t>(width) * height * 3, 0);
  const std::size_t kept = static_cast<std::size_t>(std::min(width, width_)) * 3;
  for (int y = 0; y < std::min(height, height_); ++y) {
    // Each row is copied to the new stride of width * 3, since a change of width moves every row
    // after the first.
    std::copy_n(Row(y).begin(), kept, resized.begin() + static_cast<std::ptrdiff_t>(y) * width * 3);
  }
  bytes_ = std::move(resized);
  width_ = width;
  height_ = height;
}

void Surface::ResizeForOverwrite(int width, int height) {
  assert(width >= 0 && height >= 0);
  // Growing leaves the new bytes uninitialised through PixelBytes; the old bytes stay in place but
  // sit at the old stride.
  bytes_.resize(static_cast<std::size_t>(width) * height * 3);
  width_ = width;
  height_ = height;
}

std::size_t Surface::Index(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  return (static_cast<std::size_t>(y) * width_ + x) * 3;
}

Rgb Surface::Pixel(int x, int y) const {
  const std::size_t i = Index(x, y);
  return {bytes_[i + 2], bytes_[i + 1], bytes_[i]};
}

void Surface::SetPixel(int x, int y, Rgb colour) {
  const std::size_t i = Index(x, y);
  bytes_[i] = colour.blue;
  bytes_[i + 1] = colour.green;
  bytes_[i + 2] = colour.red;
}

std::span<std::uint8_t> Surface::Row(int y) {
  assert(y >= 0 && y < height_);
  const std::size_t stride = static_cast<std::size_t>(width_) * 3;
  return std::span(bytes_).subspan(y * stride, stride);
}

std::span<const std::uint8_t> Surface::Row(int y) const {
  assert(y >= 0 && y < height_);
  const std::size_t stride = static_cast<std::size_t>(width_) * 3;
  return std::span(bytes_).subspan(y * stride, stride);
}

}  // namespace skin
