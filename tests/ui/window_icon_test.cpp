// The window's icon as _NET_WM_ICON carries it, from the launcher's own icon file: every size, in
// order, the emblem's gold in the middle of each picture (as ImageMagick reads the file) and the
// corner (nearly) clear.
#include "ui/window_icon.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/icon_file.h"

namespace ui {
namespace {

TEST(WindowIcon, CarriesEverySizeOfTheProgramsIcon) {
  const auto file = platform::ProgramIconFile();
  ASSERT_TRUE(file);
  const std::vector<unsigned long> cardinals = WindowIconCardinals(*file);
  std::size_t at = 0;
  const std::pair<unsigned long, unsigned long> kMiddles[] = {{256, 0xFFE5B85D}, {64, 0xFFE4B65C},
                                                              {48, 0xFFE3B55B},  {32, 0xFFDFB057},
                                                              {24, 0xFFDBAB53},  {16, 0xFFD5A34D}};
  for (const auto& [side, middle] : kMiddles) {
    ASSERT_LT(at + 2, cardinals.size());
    EXPECT_EQ(cardinals[at], side);
    EXPECT_EQ(cardinals[at + 1], side);
    const unsigned long* pixels = &cardinals[at + 2];
    EXPECT_LT(pixels[0] >> 24, 16u) << side << ": the corner is clear";
    EXPECT_EQ(pixels[side / 2 * side + side / 2], middle) << side;
    at += 2 + side * side;
  }
  EXPECT_EQ(at, cardinals.size());
  EXPECT_TRUE(WindowIconCardinals({}).empty());
}

}  // namespace
}  // namespace ui
