#pragma once
// A PNG picture held as 8-bit RGB or RGBA pixels: the image type that the image pack hands out and
// that the picture controls copy, flatten, cut into frames and draw.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "skin/geometry.h"
#include "skin/pixel_bytes.h"
#include "skin/surface.h"

namespace skin {

class PngImage {
 public:
  // Pictures larger than this are refused when read: no skin needs them, and a damaged header must
  // not make the reader allocate gigabytes.
  static constexpr int kMaxSide = 16384;
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

  // An empty image, 0 x 0.
  PngImage() = default;
  // A new image whose bytes are all zero (black, and fully transparent when it has alpha).
  PngImage(int width, int height, bool alpha);

  // Reads one PNG file that begins at the start of `stream`, from its signature to its end chunk;
  // what follows the end chunk is not looked at. Returns the length of the file in bytes. Palette,
  // greyscale and 16-bit files are converted to 8-bit RGB, with alpha when the file has an alpha
  // channel or a transparency chunk. Throws platform::Exception when the bytes do not hold a
  // complete, sound PNG file of at most kMaxSide x kMaxSide and kMaxPixels; the image is then
  // unchanged.
  std::size_t LoadFromStream(std::span<const std::byte> stream);
  // The image encoded as a PNG file.
  std::vector<std::byte> Save() const;

  bool Empty() const { return width_ == 0 || height_ == 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool HasAlpha() const { return channels_ == 4; }
  // Bytes per pixel: 3 (red, green, blue) or 4 (red, green, blue, alpha).
  int Channels() const { return channels_; }

  // Alpha is 255 for an image without alpha; SetPixel ignores it there.
  Rgba Pixel(int x, int y) const;
  void SetPixel(int x, int y, Rgba colour);
  // One row of Width() * Channels() bytes.
  std::span<std::uint8_t> Row(int y);
  std::span<const std::uint8_t> Row(int y) const;

  // Changes the size and keeps the top-left part; new pixels have all bytes zero.
  void Resize(int width, int height);
  // Flattens the alpha channel against black and drops it; an image without alpha is unchanged.
  void RemoveTransparency();
  // Draws the image scaled to `destination` (nearest pixel), blended by its alpha over what the
  // surface holds, clipped to the surface. Nothing is drawn for an empty image or rectangle.
  void Draw(Surface& target, const Rect& destination) const;

  bool operator==(const PngImage&) const = default;

 private:
  std::size_t Offset(int x, int y) const;
  int width_ = 0;
  int height_ = 0;
  int channels_ = 3;
  PixelBytes pixels_;
};

// The length of the PNG file that begins at the start of `stream` (signature, chunks, end chunk),
// by its chunk lengths alone; 0 when the bytes do not begin with a signature or end before an end
// chunk.
std::size_t PngFileLength(std::span<const std::byte> stream);

}  // namespace skin
