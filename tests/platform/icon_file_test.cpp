// Icon files as the program carries its icon: the real one built into the tests (the launcher's
// own), and a small one written here whose bitmap shows which way its rows and channels go.
#include "platform/icon_file.h"

#include <gtest/gtest.h>

#include "skin/png_image.h"

namespace platform {
namespace {

void PutLittle(std::vector<std::byte>& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::byte>(value >> (8 * i)));
}

// An icon file of a 2 x 2 bitmap (top row red and green, bottom row blue and half-transparent
// white) and a 1 x 1 PNG.
std::vector<std::byte> SmallIconFile() {
  const std::vector<std::byte> png = skin::PngImage(1, 1, true).Save();
  constexpr std::uint32_t kBitmapSize = 40 + 16 + 8;  // header, pixels, mask rows of 4 bytes
  std::vector<std::byte> file;
  PutLittle(file, 0, 2);
  PutLittle(file, 1, 2);
  PutLittle(file, 2, 2);
  for (const auto& [side, size, offset] :
       {std::tuple{2u, kBitmapSize, 38u},
        std::tuple{1u, std::uint32_t(png.size()), 38u + kBitmapSize}}) {
    PutLittle(file, side, 1);
    PutLittle(file, side, 1);
    PutLittle(file, 0, 2);
    PutLittle(file, 1, 2);
    PutLittle(file, 32, 2);
    PutLittle(file, size, 4);
    PutLittle(file, offset, 4);
  }
  for (const std::uint32_t field : {40u, 2u, 4u}) PutLittle(file, field, 4);
  PutLittle(file, 1, 2);
  PutLittle(file, 32, 2);
  for (int i = 0; i < 6; ++i) PutLittle(file, 0, 4);
  // From the bottom row up, blue-green-red-alpha.
  for (const std::uint32_t pixel : {0xFF0000FFu, 0x80FFFFFFu, 0xFFFF0000u, 0xFF00FF00u}) {
    PutLittle(file, pixel, 4);
  }
  PutLittle(file, 0, 4);
  PutLittle(file, 0, 4);
  file.insert(file.end(), png.begin(), png.end());
  return file;
}

TEST(IconFile, ReadsBitmapsTopRowFirstAndFindsThePng) {
  const std::vector<std::byte> file = SmallIconFile();
  const std::vector<IconEntry> entries = IconEntries(file);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_FALSE(entries[0].png);
  EXPECT_EQ(BitmapPixels(entries[0]),
            (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu}));
  ASSERT_TRUE(LargestPng(entries));
  EXPECT_EQ(LargestPng(entries)->width, 1);
  EXPECT_FALSE(BitmapPixels(entries[1])) << "a PNG entry is no bitmap";
}

TEST(IconFile, RefusesWhatIsNotThere) {
  const std::vector<std::byte> file = SmallIconFile();
  const std::span<const std::byte> bytes(file);
  struct Case {
    const char* what;
    std::span<const std::byte> bytes;
    std::size_t entries;
  };
  const Case cases[] = {
      {"no bytes", {}, 0},
      {"a directory longer than the file", bytes.first(20), 0},
      {"an entry past the end is left out", bytes.first(bytes.size() - 1), 1},
      {"a PNG file is no icon file", bytes.subspan(38 + 64), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IconEntries(c.bytes).size(), c.entries) << c.what;

  IconEntry cut = IconEntries(file)[0];
  cut.bytes = cut.bytes.first(40 + 15);
  EXPECT_FALSE(BitmapPixels(cut)) << "pixels missing";
}

TEST(IconFile, TheProgramsIconHasEverySizeReadable) {
  const auto file = ProgramIconFile();
  ASSERT_TRUE(file) << "the tests carry the launcher's icon as PROGRAM_ICON";
  std::vector<int> sides;
  for (const IconEntry& entry : IconEntries(*file)) {
    sides.push_back(entry.width);
    EXPECT_TRUE(entry.png || BitmapPixels(entry)) << entry.width;
  }
  EXPECT_EQ(sides, (std::vector<int>{256, 64, 48, 32, 24, 16}));
  ASSERT_TRUE(LargestPng(IconEntries(*file)));
  EXPECT_EQ(LargestPng(IconEntries(*file))->width, 256);
}

}  // namespace
}  // namespace platform
