/*
 * Decodes, encodes, edits and draws 8-bit RGB or RGBA pictures through libpng's simplified API.
 * Reading first measures the file by walking its chunks and then decodes only those bytes. Pixels
 * are stored row by row with no padding and Channels() bytes each; Row, Pixel and SetPixel all use
 * that same layout. Draw and RemoveTransparency mix colours through the rounded Blend.
 */
#include "skin/png_image.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string>

#include "platform/exception.h"
#include "platform/text.h"

namespace skin {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Chunk lengths are stored most significant byte first; the caller passes at least four bytes.
std::uint32_t BigEndian32(std::span<const std::byte> bytes) {
  return std::to_integer<std::uint32_t>(bytes[0]) << 24 |
         std::to_integer<std::uint32_t>(bytes[1]) << 16 |
         std::to_integer<std::uint32_t>(bytes[2]) << 8 | std::to_integer<std::uint32_t>(bytes[3]);
}

[[noreturn]] void ThrowPngError(const char* what) {
  throw platform::Exception(u"PNG image: " + platform::Utf16FromUtf8(what));
}

// Owns a png_image of the simplified API until it has been read or failed.
class PngReader {
 public:
  // The simplified API expects the version set and every other field zeroed before the first call;
  // image_ is value-initialised for that.
  PngReader() { image_.version = PNG_IMAGE_VERSION; }
  // Runs on every path, including when a read throws, so the decoder's allocations are released.
  ~PngReader() { png_image_free(&image_); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  png_image& Image() { return image_; }

 private:
  png_image image_{};
};

// Mixes source over destination by alpha, rounding to the nearest value: source 200, destination 0
// and alpha 128 give (25600 + 127) / 255 = 100.
std::uint8_t Blend(std::uint8_t source, std::uint8_t destination, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((source * alpha + destination * (255 - alpha) + 127) / 255);
}

}  // namespace

std::size_t PngFileLength(std::span<const std::byte> stream) {
  if (stream.size() < kSignature.size() ||
      std::memcmp(stream.data(), kSignature.data(), kSignature.size()) != 0) {
    return 0;
  }
  std::size_t position = kSignature.size();
  // Each chunk: 4 bytes length, 4 bytes type, the data, 4 bytes CRC.
  while (stream.size() - position >= 12) {
    const std::uint32_t length = BigEndian32(stream.subspan(position, 4));
    // The length is compared against the bytes that remain, so a huge length cannot overflow
    // position; a chunk that would run past the end makes the file incomplete.
    if (length > stream.size() - position - 12) return 0;
    const bool end = std::memcmp(stream.data() + position + 4, "IEND", 4) == 0;
    // For example, a chunk with 13 data bytes right after the signature moves position from 8 to
    // 33.
    position += 12 + std::size_t{length};
    if (end) return position;
  }
  return 0;
}

PngImage::PngImage(int width, int height, bool alpha)
    : width_(width),
      height_(height),
      channels_(alpha ? 4 : 3),
      pixels_(static_cast<std::size_t>(width) * height * channels_, 0) {
  assert(width >= 0 && height >= 0);
}

std::size_t PngImage::LoadFromStream(std::span<const std::byte> stream) {
  const std::size_t length = PngFileLength(stream);
  if (length == 0) ThrowPngError("not a complete PNG file");
  PngReader reader;
  png_image& image = reader.Image();
  if (!png_image_begin_read_from_memory(&image, stream.data(), length)) {
    ThrowPngError(image.message);
  }
  // Checked from the header alone, before any pixel memory is requested; the 64-bit product cannot
  // overflow for two 32-bit sides.
  if (image.width > kMaxSide || image.height > kMaxSide ||
      std::int64_t{image.width} * image.height > kMaxPixels) {
    ThrowPngError("picture too large");
  }
  // Requesting RGBA or RGB makes the decoder convert every other layout to one of those two.
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The decoder writes every byte.
  PixelBytes pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    ThrowPngError(image.message);
  }
  // Members change only here, after both decoder calls have succeeded, so any throw above leaves
  // the image as it was.
  width_ = static_cast<int>(image.width);
  height_ = static_cast<int>(image.height);
  channels_ = alpha ? 4 : 3;
  pixels_ = std::move(pixels);
  return length;
}

std::vector<std::byte> PngImage::Save() const {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = HasAlpha() ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first pass, with a null buffer, only measures the encoded size; the second pass writes
  // into a buffer of that size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), 0, nullptr)) {
    ThrowPngError(image.message);
  }
  std::vector<std::byte> file(size);
  if (!png_image_write_to_memory(&image, file.data(), &size, 0, pixels_.data(), 0, nullptr)) {
    ThrowPngError(image.message);
  }
  // The second pass reports the bytes actually written, and the file is trimmed to that count.
  file.resize(size);
  return file;
}

std::size_t PngImage::Offset(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  return (static_cast<std::size_t>(y) * width_ + x) * channels_;
}

Rgba PngImage::Pixel(int x, int y) const {
  const std::uint8_t* p = pixels_.data() + Offset(x, y);
  return {p[0], p[1], p[2], HasAlpha() ? p[3] : std::uint8_t{255}};
}

void PngImage::SetPixel(int x, int y, Rgba colour) {
  std::uint8_t* p = pixels_.data() + Offset(x, y);
  p[0] = colour.red;
  p[1] = colour.green;
  p[2] = colour.blue;
  if (HasAlpha()) p[3] = colour.alpha;
}

std::span<std::uint8_t> PngImage::Row(int y) {
  assert(y >= 0 && y < height_);
  const std::size_t stride = static_cast<std::size_t>(width_) * channels_;
  return std::span(pixels_).subspan(y * stride, stride);
}

std::span<const std::uint8_t> PngImage::Row(int y) const {
  assert(y >= 0 && y < height_);
  const std::size_t stride = static_cast<std::size_t>(width_) * channels_;
  return std::span(pixels_).subspan(y * stride, stride);
}

void PngImage::Resize(int width, int height) {
  PngImage resized(width, height, HasAlpha());
  // Bytes per row kept from the old image; rows past the smaller height and columns past the
  // smaller width stay zero from the constructor.
  const std::size_t kept = static_cast<std::size_t>(std::min(width, width_)) * channels_;
  for (int y = 0; y < std::min(height, height_); ++y) {
    std::copy_n(Row(y).begin(), kept, resized.Row(y).begin());
  }
  *this = std::move(resized);
}

void PngImage::RemoveTransparency() {
  if (!HasAlpha()) return;
  PngImage flat(width_, height_, false);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgba p = Pixel(x, y);
      flat.SetPixel(
          x, y, {Blend(p.red, 0, p.alpha), Blend(p.green, 0, p.alpha), Blend(p.blue, 0, p.alpha)});
    }
  }
  *this = std::move(flat);
}

void PngImage::Draw(Surface& target, const Rect& destination) const {
  if (Empty() || destination.Empty()) return;
  const Rect visible = destination.Intersect(target.Bounds());
  if (visible.Empty()) return;
  // The source column of each visible column, worked out once for all rows.
  std::vector<std::size_t> columns;
  columns.reserve(static_cast<std::size_t>(visible.Width()));
  for (std::int64_t x = visible.left; x < visible.right; ++x) {
    // Nearest-pixel mapping by truncation: a 10-wide image drawn 20 wide maps column offset 5 to 5
    // * 10 / 20 = 2. The product is formed in 64 bits.
    const auto sourceX = (x - destination.left) * width_ / destination.Width();
    columns.push_back(static_cast<std::size_t>(sourceX) * static_cast<std::size_t>(channels_));
  }
  for (std::int64_t y = visible.top; y < visible.bottom; ++y) {
    // Rows map the same way; because the offset stays below destination.Height(), sourceY stays
    // below height_.
    const auto sourceY = static_cast<int>((y - destination.top) * height_ / destination.Height());
    const std::uint8_t* row = Row(sourceY).data();
    // Surface rows hold blue, green, red; picture rows red, green, blue (and alpha).
    std::uint8_t* out = target.Row(static_cast<int>(y)).data() + visible.left * 3;
    for (const std::size_t column : columns) {
      const std::uint8_t* in = row + column;
      const std::uint8_t alpha = HasAlpha() ? in[3] : std::uint8_t{255};
      // Picture byte 2 is blue and goes to surface byte 0. Without alpha, alpha is 255 and Blend
      // copies the source unchanged.
      out[0] = Blend(in[2], out[0], alpha);
      out[1] = Blend(in[1], out[1], alpha);
      out[2] = Blend(in[0], out[2], alpha);
      out += 3;
    }
  }
}

}  // namespace skin
