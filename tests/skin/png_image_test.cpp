// The PNG image type: reading exactly one file from a stream, conversions to 8-bit RGB(A), and the
// pixel operations the controls rely on.
#include "skin/png_image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "platform/exception.h"
#include "tests/skin/test_pictures.h"

namespace skin {
namespace {

using test_pictures::Filled;
using test_pictures::Pattern;

// A PNG file written by libpng in another pixel format than the type keeps.
std::vector<std::byte> EncodeAs(png_uint_32 format, const std::vector<std::uint8_t>& pixels,
                                int width, int height, const void* colormap = nullptr,
                                png_uint_32 colormapEntries = 0) {
  // Value-initialising the struct leaves every field but those set below at zero, which the
  // simplified libpng write API expects before it is handed the image.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  image.colormap_entries = colormapEntries;
  png_alloc_size_t size = 0;
  // The first call passes no buffer, so libpng only stores the needed byte count in size; the
  // second writes into a buffer of that count. A row stride of 0 means rows are packed one after
  // another.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colormap));
  std::vector<std::byte> file(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, colormap));
  // The second call leaves in size the number of bytes actually written, so trimming to it keeps
  // exactly one file.
  file.resize(size);
  return file;
}

TEST(PngImage, RoundTripKeepsEveryByteAlsoUnderFullTransparency) {
  // Frame strips carry colour where alpha is 0; neither writing nor reading may touch it.
  for (const bool alpha : {true, false}) {
    SCOPED_TRACE(alpha ? "RGBA" : "RGB");
    PngImage image = Pattern(7, 5, 200, alpha);
    // A fully transparent pixel that still has colour; the equality below holds only if neither
    // Save nor LoadFromStream alters its RGB bytes.
    image.SetPixel(3, 2, {17, 99, 250, 0});
    PngImage read;
    const std::vector<std::byte> file = image.Save();
    // LoadFromStream returns the number of bytes it consumed, so a lone file must be consumed to
    // its last byte.
    EXPECT_EQ(read.LoadFromStream(file), file.size());
    EXPECT_EQ(read, image);
    EXPECT_EQ(read.HasAlpha(), alpha);
  }
}

TEST(PngImage, ReadsOneFileAndStopsAtItsEndChunk) {
  const std::vector<std::byte> first = Filled(2, 2, {1, 2, 3, 4}).Save();
  const std::vector<std::byte> second = Filled(3, 1, {9, 8, 7, 6}).Save();
  std::vector<std::byte> stream = first;
  stream.insert(stream.end(), second.begin(), second.end());
  PngImage image;
  // The count stops where the first file's end chunk finishes, not at the end of the stream, so a
  // caller can step straight to the next file.
  EXPECT_EQ(image.LoadFromStream(stream), first.size());
  EXPECT_EQ(image, Filled(2, 2, {1, 2, 3, 4}));
  // PngFileLength must find the same boundary that the load reports.
  EXPECT_EQ(PngFileLength(stream), first.size());
  // Starting at the returned count reads the second file and consumes exactly its length.
  EXPECT_EQ(image.LoadFromStream(std::span(stream).subspan(first.size())), second.size());
  EXPECT_EQ(image.Width(), 3);
}

TEST(PngImage, ConvertsOtherFormatsTo8BitTruecolour) {
  const std::vector<std::uint8_t> grey = {0, 128, 255, 7};
  PngImage image;
  // Grey 128 becomes equal red, green and blue, and alpha is 255 because the file has no alpha
  // channel.
  image.LoadFromStream(EncodeAs(PNG_FORMAT_GRAY, grey, 2, 2));
  EXPECT_FALSE(image.HasAlpha());
  EXPECT_EQ(image.Pixel(1, 0), (Rgba{128, 128, 128, 255}));

  const std::vector<std::uint8_t> greyAlpha = {10, 0, 20, 255};
  // Two bytes per pixel, grey then alpha: pixel 1 is (20, 255).
  image.LoadFromStream(EncodeAs(PNG_FORMAT_GA, greyAlpha, 2, 1));
  EXPECT_TRUE(image.HasAlpha());
  EXPECT_EQ(image.Pixel(1, 0), (Rgba{20, 20, 20, 255}));

  const std::uint8_t palette[] = {255, 0, 0, 255, 0, 0, 255, 128};  // RGBA entries
  const std::vector<std::uint8_t> indices = {1, 0, 0, 1};
  // Entry 0 is opaque red and entry 1 is half-transparent blue; indices {1, 0, 0, 1} put entry 1
  // at (0, 0) and entry 0 at (1, 0).
  image.LoadFromStream(EncodeAs(PNG_FORMAT_RGBA_COLORMAP, indices, 2, 2, palette, 2));
  EXPECT_TRUE(image.HasAlpha());
  EXPECT_EQ(image.Pixel(0, 0), (Rgba{0, 0, 255, 128}));
  EXPECT_EQ(image.Pixel(1, 0), (Rgba{255, 0, 0, 255}));
  // Two pixels times four bytes gives 8.
  EXPECT_EQ(image.Row(0).size(), 8u) << "a palette row becomes four bytes per pixel";
}

TEST(PngImage, RefusesDamagedFilesAndKeepsItsContent) {
  const std::vector<std::byte> good = Pattern(4, 4, 1).Save();
  std::vector<std::byte> badCrc = good;
  // Flipping one bit leaves the chunk's stored CRC unequal to the CRC of its bytes.
  badCrc[good.size() / 2] ^= std::byte{0x40};  // inside the image data: its CRC fails
  std::vector<std::byte> noSignature = good;
  noSignature[1] = std::byte{'Q'};
  const struct {
    const char* name;
    std::vector<std::byte> bytes;
  } cases[] = {
      {"empty", {}},
      {"signature only", {good.begin(), good.begin() + 8}},
      {"cut before its end chunk", {good.begin(), good.end() - 1}},
      {"damaged data", badCrc},
      {"no signature", noSignature},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Pre-filled, so the check below proves that a failed load leaves the earlier content in
    // place.
    PngImage image = Filled(1, 1, {5, 5, 5, 5});
    EXPECT_THROW(image.LoadFromStream(c.bytes), platform::Exception);
    EXPECT_EQ(image, Filled(1, 1, {5, 5, 5, 5}));
  }
}

// A 1 x 1 PNG file whose header claims another size (with a correct header CRC).
std::vector<std::byte> ClaimingSize(std::uint32_t width, std::uint32_t height) {
  // Offsets follow the PNG layout: 8 signature bytes, the IHDR length at 8, its type at 12, width
  // at 16 and height at 20 (big-endian), and its CRC at 29.
  std::vector<std::byte> file = Filled(1, 1, {1, 1, 1, 1}).Save();
  for (int i = 0; i < 4; ++i) {
    file[16 + i] = std::byte(width >> (24 - 8 * i) & 0xFF);
    file[20 + i] = std::byte(height >> (24 - 8 * i) & 0xFF);
  }
  // A chunk's CRC covers its 4 type bytes and its 13 data bytes, so 17 bytes from offset 12.
  const auto crc =
      static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(file.data() + 12), 17));
  for (int i = 0; i < 4; ++i) file[29 + i] = std::byte(crc >> (24 - 8 * i) & 0xFF);
  return file;
}

TEST(PngImage, RefusesPicturesLargerThanAnySkinNeeds) {
  // A damaged header must not make the reader allocate gigabytes.
  const struct {
    std::uint32_t width;
    std::uint32_t height;
  } cases[] = {{PngImage::kMaxSide + 1, 1}, {1, PngImage::kMaxSide + 1}, {16384, 1025}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    PngImage image;
    EXPECT_THROW(image.LoadFromStream(ClaimingSize(c.width, c.height)), platform::Exception);
  }
  PngImage image;
  // Sizes within every limit are refused too when the image data cannot fill them.
  EXPECT_THROW(image.LoadFromStream(ClaimingSize(2, 1)), platform::Exception)
      << "the claim is checked: a 2 x 1 header over 1 x 1 data is damaged";
}

TEST(PngImage, ResizeKeepsTheTopLeftPart) {
  PngImage image = Pattern(4, 6, 3);
  // Shrinking crops, so pixel (1, 2) stays at the same coordinates with the same value.
  image.Resize(2, 3);
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 3);
  EXPECT_EQ(image.Pixel(1, 2), (Rgba{1, 2, 3, 254}));
  // Growing keeps every old pixel where it was and sets new ones, alpha included, to zero.
  image.Resize(3, 4);
  EXPECT_EQ(image.Pixel(1, 2), (Rgba{1, 2, 3, 254}));
  EXPECT_EQ(image.Pixel(2, 3), (Rgba{0, 0, 0, 0})) << "new pixels are zero";
}

TEST(PngImage, RemoveTransparencyFlattensAgainstBlack) {
  PngImage image = Filled(1, 1, {200, 100, 50, 128});
  image.RemoveTransparency();
  EXPECT_FALSE(image.HasAlpha());
  // Each channel is scaled by alpha / 255: 200 × 128 / 255 ≈ 100.4 gives 100, 100 gives 50 and 50
  // gives 25.
  EXPECT_EQ(image.Pixel(0, 0), (Rgba{100, 50, 25, 255}));
}

TEST(PngImage, DrawScalesBlendsAndClips) {
  Surface surface(6, 2);
  for (int x = 0; x < 6; ++x) {
    surface.SetPixel(x, 0, {100, 100, 100});
    surface.SetPixel(x, 1, {100, 100, 100});
  }
  PngImage image(2, 1, true);
  image.SetPixel(0, 0, {250, 0, 0, 255});
  image.SetPixel(1, 0, {0, 200, 0, 51});
  // Four pixels wide from x = 3: the right half falls off the surface.
  image.Draw(surface, {3, 1, 7, 2});
  const Rgb expected[6] = {{100, 100, 100}, {100, 100, 100}, {100, 100, 100},
                           {250, 0, 0},     {250, 0, 0},     {80, 120, 80}};
  for (int x = 0; x < 6; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(surface.Pixel(x, 1), expected[x]);
    EXPECT_EQ(surface.Pixel(x, 0), (Rgb{100, 100, 100}));
  }
  // Its bottom is -1, so the whole rectangle lies above row 0 and nothing is drawn.
  image.Draw(surface, {-100, -100, 100, -1});  // entirely outside
  image.Draw(surface, {0, 0, 0, 2});           // empty
  EXPECT_EQ(surface.Pixel(0, 0), (Rgb{100, 100, 100}));
}

}  // namespace
}  // namespace skin
