// The pixel-exact region, the hit mask and the premultiplied skin bitmap.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/alpha_bitmap.h"
#include "ui/hit_mask.h"
#include "ui/pixel_region.h"

namespace ui {
namespace {

TEST(PixelRegion, RectanglesOrAndSinglePixelsXor) {
  PixelRegion region(10, 6);
  region.Or({1, 1, 5, 3});
  region.Or({4, 2, 8, 4});    // overlaps the first
  region.XorPixel(2, 1);      // cut out of the region
  region.XorPixel(9, 5);      // added: XOR of a pixel outside the region
  region.XorPixel(12, 2);     // outside the frame: nothing
  region.Or({-3, 5, 2, 40});  // clipped to the frame
  const struct {
    int x, y;
    bool inside;
  } cases[] = {{1, 1, true},  {2, 1, false},  {4, 1, true},  {5, 1, false}, {7, 3, true},
               {8, 3, false}, {9, 5, true},   {0, 5, true},  {1, 5, true},  {2, 5, false},
               {0, 0, false}, {-1, 5, false}, {12, 2, false}};
  for (const auto& c : cases) EXPECT_EQ(region.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  EXPECT_EQ(region.Runs(), (std::vector<RegionRun>{
                               {1, 1, 2}, {1, 3, 5}, {2, 1, 8}, {3, 4, 8}, {5, 0, 2}, {5, 9, 10}}));
}

TEST(PixelRegion, XorTwiceRestores) {
  PixelRegion region(4, 4);
  region.Or({0, 0, 4, 4});
  region.XorPixel(1, 1);
  region.XorPixel(1, 1);
  EXPECT_TRUE(region.Contains(1, 1));
}

// The skin's shape without a compositing manager: every pixel with any alpha.
TEST(PixelRuns, OpaqueRunsTakeEveryPixelWithAnyAlpha) {
  skin::PngImage picture(5, 2, true);
  const std::uint8_t alphas[2][5] = {{0, 1, 255, 0, 9}, {0, 0, 0, 0, 0}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 5; ++x) picture.SetPixel(x, y, {255, 255, 255, alphas[y][x]});
  }
  EXPECT_EQ(OpaqueRuns(PremultipliedBitmap(picture)),
            (std::vector<RegionRun>{{0, 1, 3}, {0, 4, 5}}));
}

// The foreground's shape: its region less its pure white pixels. The surface covers the first two
// rows and six columns: the third row keeps its run whole, columns past the sixth are left out.
TEST(PixelRuns, RunsOutsideWhiteCutTheRegionAtWhitePixels) {
  PixelRegion region(8, 3);
  region.Or({0, 0, 8, 3});
  skin::Surface shown(6, 2);  // black
  shown.SetPixel(0, 0, {255, 255, 255});
  shown.SetPixel(3, 0, {255, 255, 255});
  shown.SetPixel(4, 0, {255, 255, 254});  // almost white is not white
  shown.SetPixel(5, 1, {255, 255, 255});
  EXPECT_EQ(RunsOutsideWhite(region, shown),
            (std::vector<RegionRun>{{0, 1, 3}, {0, 4, 6}, {1, 0, 5}, {2, 0, 8}}));
  EXPECT_EQ(RunsOutsideWhite(region, skin::Surface()), region.Runs());  // nothing painted yet
}

TEST(PixelRuns, WhitenessChangedOnlyWhereAPixelTurnsWhiteOrStopsBeing) {
  skin::Surface before(4, 2);
  before.SetPixel(1, 1, {255, 255, 255});
  const struct {
    int x, y;
    skin::Rgb now;
    skin::Rect area;
    bool changed;
  } cases[] = {
      {1, 1, {255, 255, 255}, {0, 0, 4, 2}, false},  // white stays white
      {2, 0, {10, 20, 30}, {0, 0, 4, 2}, false},     // a colour for another colour
      {2, 0, {255, 255, 255}, {0, 0, 4, 2}, true},   // turns white
      {1, 1, {0, 0, 0}, {0, 0, 4, 2}, true},         // stops being white
      {1, 1, {0, 0, 0}, {2, 0, 4, 2}, false},        // ...outside the area
  };
  for (const auto& c : cases) {
    skin::Surface after = before;
    after.SetPixel(c.x, c.y, c.now);
    EXPECT_EQ(WhitenessChanged(before, after, c.area), c.changed) << c.x << "," << c.y;
  }
}

TEST(HitMask, WhiteRectanglesOnBlack) {
  HitMask mask(20, 10);
  mask.FillWhite({2, 2, 6, 4});
  mask.FillWhite({15, 8, 40, 40});
  EXPECT_TRUE(mask.IsWhite(2, 2));
  EXPECT_TRUE(mask.IsWhite(5, 3));
  EXPECT_FALSE(mask.IsWhite(6, 3));
  EXPECT_TRUE(mask.IsWhite(19, 9));
  EXPECT_FALSE(mask.IsWhite(20, 9));
  EXPECT_FALSE(mask.IsWhite(-1, 0));
  EXPECT_FALSE(mask.IsWhite(0, 0));
}

// MulDiv(v, a, 255) rounds the exact quotient to the nearest integer (255 is odd: no ties).
TEST(Premultiply, MatchesMulDivForEveryValueAndAlpha) {
  for (int value = 0; value < 256; ++value) {
    for (int alpha = 0; alpha < 256; ++alpha) {
      const auto expected = static_cast<int>(std::lround(value * alpha / 255.0));
      ASSERT_EQ(Premultiply(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(alpha)),
                expected)
          << value << " " << alpha;
    }
  }
  const struct {
    std::uint8_t value, alpha, result;
  } rows[] = {{255, 255, 255}, {255, 0, 0}, {1, 128, 1}, {1, 127, 0}, {200, 100, 78}, {129, 2, 1}};
  for (const auto& r : rows) EXPECT_EQ(Premultiply(r.value, r.alpha), r.result);
}

TEST(Premultiply, TheBitmapHoldsBlueGreenRedAlphaRowsFromTheTop) {
  skin::PngImage picture(2, 2, true);
  picture.SetPixel(0, 0, {200, 100, 50, 128});
  picture.SetPixel(1, 1, {255, 255, 255, 0});
  picture.SetPixel(1, 0, {10, 20, 30, 255});
  const AlphaBitmap bitmap = PremultipliedBitmap(picture);
  EXPECT_EQ(bitmap.width, 2);
  EXPECT_EQ(bitmap.height, 2);
  EXPECT_EQ(bitmap.bytes, (skin::PixelBytes{25, 50, 100, 128, 30, 20, 10, 255,  //
                                            0, 0, 0, 0, 0, 0, 0, 0}));
  skin::PngImage opaque(1, 1, false);
  opaque.SetPixel(0, 0, {1, 2, 3, 255});
  EXPECT_EQ(PremultipliedBitmap(opaque).bytes, (skin::PixelBytes{3, 2, 1, 255}));
}

}  // namespace
}  // namespace ui
