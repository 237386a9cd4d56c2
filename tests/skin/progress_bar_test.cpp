// The picture progress bar: the integer rules for the filled length, the filled rectangle and the
// peak, and the composition of a paint, pixel by pixel.
#include "skin/progress_bar.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/skin/test_pictures.h"

namespace skin {
namespace {

using test_pictures::Filled;
using D = TProgressDirection;

// Bar blue is 200 + y, 200 to 217 on the 18 rows Columns reads, so neither colour here can be
// mistaken for a bar pixel.
constexpr Rgb kBackground = {10, 20, 30};
constexpr Rgb kPeak = {250, 0, 250};

// Bar pixel (x, y) names its place: red x mod 256, green 100 + x / 256, blue 200 + y.
Rgb BarColour(int x, int y) {
  // Red and green together give each of up to 661 columns its own colour: column 660 is (148,
  // 102).
  return {static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(100 + x / 256),
          static_cast<std::uint8_t>(200 + y)};
}

PngImage BarPicture(int width, int height) {
  PngImage bar(width, height, false);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = BarColour(x, y);
      bar.SetPixel(x, y, {c.red, c.green, c.blue, 255});
    }
  }
  return bar;
}

TEST(ProgressGeometry, FilledLengthIsTheTruncatedQuotientWithinTheExtent) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const struct {
    std::int64_t position, min, max;
    std::int32_t extent, length;
  } cases[] = {
      {50, 0, 100, 661, 330},  // 330.5 truncated
      {100, 0, 100, 661, 661},
      {150, 0, 100, 661, 661},  // lowered to the extent
      {1, 0, 1000, 661, 0},
      {-5, -10, 10, 100, 25},
      {3'000'000'000, 0, 7'000'000'000, 661, 283},
      {6'442'450'944, 1'073'741'824, 8'589'934'592, 661, 472},
      // 64-bit products would overflow here; the quotient is still exact.
      {kMax - 1, kMin, kMax, 661, 660},
      {kMax / 2, 0, kMax, 661, 330},
      {1, 0, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.min) + ".." +
                 std::to_string(c.max));
    // The cases fit (position − min) × extent / (max − min), truncated and held within 0 to
    // extent: −5 in −10..10 gives 5 × 100 / 20 = 25, and 6,442,450,944 in
    // 1,073,741,824..8,589,934,592 gives 661 × 5,368,709,120 / 7,516,192,768 ≈ 472.1, so 472.
    EXPECT_EQ(FilledLength(c.position, c.min, c.max, c.extent), c.length);
  }
}

TEST(ProgressGeometry, FilledAndPeakRectanglesByDirection) {
  const struct {
    const char* name;
    D direction;
    std::int32_t width, height, length;
    PeakPlacement peak;
    Rect filled, peakRect;
  } cases[] = {
      {"the window's bar",
       D::pdLeftToRight,
       661,
       18,
       100,
       {15, 18, -1, 0},
       {0, 0, 100, 18},
       {92, 0, 106, 18}},
      {"right to left",
       D::pdRightToLeft,
       661,
       18,
       100,
       {15, 18, -1, 0},
       {561, 0, 661, 18},
       {553, 0, 567, 18}},
      {"top to bottom",
       D::pdTopToBottom,
       20,
       100,
       30,
       {9, 5, 2, -3},
       {0, 0, 20, 30},
       {7, 25, 16, 29}},
      {"bottom to top",
       D::pdBottomToTop,
       20,
       100,
       30,
       {9, 5, 2, -3},
       {0, 70, 20, 100},
       {7, 65, 16, 69}},
      // half(4 - 9) is -2: truncated toward zero, not rounded down.
      {"peak wider than the bar",
       D::pdTopToBottom,
       4,
       10,
       0,
       {9, 3, 0, 0},
       {0, 0, 4, 0},
       {-2, -1, 6, 1}},
      {"empty at the start edge",
       D::pdLeftToRight,
       661,
       18,
       0,
       {15, 18, -1, 0},
       {0, 0, 0, 18},
       {-8, 0, 6, 18}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled spans L from the start edge: left to right {0, 0, L, h}, right to left {w − L, 0, w,
    // h}, and likewise for the two vertical directions.
    EXPECT_EQ(FilledRect(c.direction, c.width, c.height, c.length), c.filled);
    // The cases fit, along the direction, L − half(s) + offset to L + half(s) + offset, and across
    // it half(extent − s) + offset to half(extent + s) + offset; left to right, 100 − 7 − 1 = 92
    // to 100 + 7 − 1 = 106, so an odd peak loses one pixel.
    EXPECT_EQ(PeakRect(c.direction, c.width, c.height, c.length, c.peak), c.peakRect);
  }
}

// The window's bar: 661 x 18, opaque background and bar, a 15 x 18 opaque peak, PeakOffsetX -1.
class WindowBar : public ::testing::Test {
 protected:
  WindowBar() {
    // Counts repaints and checks that the sink receives the bar's own buffer.
    bar.SetPaintSink([this](const Surface& buffer) {
      ++paints;
      EXPECT_EQ(&buffer, &bar.Buffer());
    });
    bar.SetBackground(Filled(661, 18, {kBackground.red, kBackground.green, kBackground.blue, 255}));
    bar.SetBar(BarPicture(661, 18));
    // Same as the −1 offset in the geometry cases, so those rectangles apply here.
    bar.SetPeakX(-1);
  }

  // What each column of row `y` shows: 'b' bar, '.' background, 'p' peak, '?' anything else.
  std::string Columns(int y) const {
    std::string shown;
    for (int x = 0; x < bar.Buffer().Width(); ++x) {
      const Rgb pixel = bar.Buffer().Pixel(x, y);
      shown += pixel == BarColour(x, y) ? 'b'
               : pixel == kBackground   ? '.'
               : pixel == kPeak         ? 'p'
                                        : '?';
    }
    return shown;
  }

  TALProgressBar bar;
  int paints = 0;
};

TEST_F(WindowBar, HalfWayShowsTheFirst330ColumnsOfTheBar) {
  bar.SetPosition(50);
  EXPECT_EQ(bar.Width(), 661);
  EXPECT_EQ(bar.Height(), 18);
  // No peak picture is set, so only the 330 filled columns (50 of the default 100) and the
  // background show.
  for (const int y : {0, 17}) EXPECT_EQ(Columns(y), std::string(330, 'b') + std::string(331, '.'));
}

TEST_F(WindowBar, ThePeakRidesOnTheEdgeOneNarrowerThanItsPicture) {
  PngImage peak = Filled(15, 18, {kPeak.red, kPeak.green, kPeak.blue, 255});
  bar.SetPeak(peak);
  bar.SetMax(661);
  // With Max 661 the position is the length itself; the peak spans columns 92 to 105.
  bar.SetPosition(100);  // L = 100
  EXPECT_EQ(Columns(9), std::string(92, 'b') + std::string(14, 'p') + std::string(555, '.'));

  // Scaled from 15 columns to 14 by nearest pixel: column 14 of the picture is the one left out.
  for (int x = 0; x < 15; ++x) {
    for (int y = 0; y < 18; ++y)
      peak.SetPixel(x, y, {static_cast<std::uint8_t>(x * 10), 1, 2, 255});
  }
  bar.SetPeak(peak);
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE(i);
    // Column i takes source column i × 15 / 14: for i 0 to 13 this gives 0 to 13, so source 14 is
    // never used.
    EXPECT_EQ(bar.Buffer().Pixel(92 + i, 5).red, (i * 15 / 14) * 10);
  }
}

TEST_F(WindowBar, ThePeakBlendsByItsAlpha) {
  bar.SetPeak(Filled(15, 18, {250, 0, 0, 51}));
  // 16 × 661 / 100 = 105.76 gives L = 105, and the peak spans 97 to 111, so column 100 lies under
  // it.
  bar.SetPosition(16);  // L = 105
  const Rgb overBar = BarColour(100, 3);
  // The peak weighs 51 and what lies beneath it 255 − 51 = 204; adding 127 before dividing by 255
  // rounds to nearest.
  EXPECT_EQ(bar.Buffer().Pixel(100, 3),
            (Rgb{static_cast<std::uint8_t>((250 * 51 + overBar.red * 204 + 127) / 255),
                 static_cast<std::uint8_t>((overBar.green * 204 + 127) / 255),
                 static_cast<std::uint8_t>((overBar.blue * 204 + 127) / 255)}));
}

TEST_F(WindowBar, PositionsWithoutVisibleProgressAndFullBars) {
  bar.SetPeak(Filled(15, 18, {kPeak.red, kPeak.green, kPeak.blue, 255}));
  const struct {
    const char* name;
    std::int64_t min, max, position;
    std::string row;
  } cases[] = {
      {"at Max: full, no peak", 0, 100, 100, std::string(661, 'b')},
      {"above Max: full, no peak", 0, 100, 250, std::string(661, 'b')},
      {"at Min", 0, 100, 0, std::string(661, '.')},
      {"below Min", 10, 100, -5, std::string(661, '.')},
      {"Max equal to Min", 7, 7, 9, std::string(661, '.')},
      {"Min above Max", 100, 0, 50, std::string(661, '.')},
      {"L = 0 still carries the peak", 0, 1000, 1, std::string(6, 'p') + std::string(655, '.')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bar.SetMin(c.min);
    bar.SetMax(c.max);
    bar.SetPosition(c.position);
    EXPECT_EQ(Columns(4), c.row);
  }
}

TEST_F(WindowBar, MultiGigabytePositions) {
  bar.SetMax(8'589'934'592);       // 8 GiB
  // Both values exceed 32 bits, and the getters must give them back unchanged.
  bar.SetPosition(3'221'225'472);  // 3 GiB: 661 * 3 / 8 = 247.875
  EXPECT_EQ(Columns(0), std::string(247, 'b') + std::string(414, '.'));
  EXPECT_EQ(bar.Position(), 3'221'225'472);
  EXPECT_EQ(bar.Max(), 8'589'934'592);
}

TEST_F(WindowBar, TheDecorationLiesOverEverythingWhateverThePosition) {
  bar.SetDecoration(Filled(3, 2, {kPeak.red, kPeak.green, kPeak.blue, 255}));
  // The 3 × 2 decoration covers columns 659 and 660 of rows 16 and 17; its third column falls
  // outside.
  bar.SetDecorX(659);  // partly off the right edge
  bar.SetDecorY(16);
  EXPECT_EQ(Columns(17), std::string(659, '.') + "pp");
  bar.SetPosition(100);
  // It is drawn above the bar as well as above the background.
  EXPECT_EQ(Columns(17), std::string(659, 'b') + "pp");
  EXPECT_EQ(Columns(15), std::string(661, 'b'));
}

TEST_F(WindowBar, EverySetterRepaintsAtOnce) {
  const PngImage picture = Filled(661, 18, {1, 2, 3, 255});
  const std::function<void()> setters[] = {
      [&] { bar.SetPosition(3); },   [&] { bar.SetMin(-1); },
      [&] { bar.SetMax(1000); },     [&] { bar.SetPeakX(2); },
      [&] { bar.SetPeakY(2); },      [&] { bar.SetDecorX(2); },
      [&] { bar.SetDecorY(2); },     [&] { bar.SetProgressDirection(D::pdRightToLeft); },
      [&] { bar.SetPeak(picture); }, [&] { bar.SetDecoration(picture); },
      [&] { bar.SetBar(picture); },  [&] { bar.SetBackground(picture); },
  };
  for (std::size_t i = 0; i < std::size(setters); ++i) {
    SCOPED_TRACE(i);
    const int before = paints;
    setters[i]();
    // Exactly one repaint per call, not zero and not several.
    EXPECT_EQ(paints, before + 1);
  }
}

TEST_F(WindowBar, OnlyAStepThatMovesAPixelOrThePeakLooksDifferent) {
  // 6610 / 661 = 10, so 5000 and 5009 both fill 500 columns and 5010 fills 501.
  bar.SetMax(6610);  // ten steps a column
  const struct {
    std::int64_t from;
    std::int64_t to;
    bool same;
  } cases[] = {
      {5000, 5009, true},   // both fill 500 columns
      {5000, 5010, false},  // 501 columns
      {6610, 7000, true},   // full, without a peak, and full beyond the maximum
      {6609, 6610, false},  // 660 columns and a peak, then full
      {0, -5, true},        // nothing filled
      {0, 1, false},        // a filled part of no column still carries the peak
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    bar.SetPosition(c.from);
    // True only where the filled length and the presence of the peak both match between the
    // current and the given position.
    EXPECT_EQ(bar.LooksTheSameAt(c.to), c.same);
  }
}

TEST(ProgressBar, DefaultsAndTheSettersThatFlattenAndResize) {
  TALProgressBar bar;
  EXPECT_EQ(bar.Width(), 200);
  EXPECT_EQ(bar.Height(), 20);
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.Direction(), D::pdLeftToRight);
  EXPECT_TRUE(bar.Visible());
  EXPECT_TRUE(bar.Enabled());

  // The background sets the control's size to the picture's; like the bar it is flattened against
  // black, giving (100, 50, 25) from alpha 128.
  bar.SetBackground(Filled(661, 18, {200, 100, 50, 128}));
  EXPECT_EQ(bar.Width(), 661);
  EXPECT_EQ(bar.Height(), 18);
  EXPECT_FALSE(bar.Background().HasAlpha());
  bar.SetBar(Filled(661, 18, {200, 100, 50, 128}));
  EXPECT_FALSE(bar.Bar().HasAlpha());
  EXPECT_EQ(bar.Bar().Pixel(0, 0), (Rgba{100, 50, 25, 255}));
  // The peak and the decoration keep their alpha, to be blended when painted.
  bar.SetPeak(Filled(15, 18, {1, 1, 1, 9}));
  EXPECT_EQ(bar.Peak().Pixel(0, 0).alpha, 9);
  bar.SetDecoration(Filled(4, 4, {1, 1, 1, 9}));
  EXPECT_EQ(bar.Decoration().Pixel(0, 0).alpha, 9);
}

TEST(ProgressBar, VerticalBarsFillFromTheirEdge) {
  TALProgressBar bar;
  bar.SetBackground(Filled(10, 100, {kBackground.red, kBackground.green, kBackground.blue, 255}));
  bar.SetBar(BarPicture(10, 100));
  bar.SetPosition(25);
  const struct {
    D direction;
    int firstBarRow, endBarRow;
  } cases[] = {{D::pdBottomToTop, 75, 100}, {D::pdTopToBottom, 0, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    bar.SetProgressDirection(c.direction);
    for (int y = 0; y < 100; ++y) {
      const bool filled = y >= c.firstBarRow && y < c.endBarRow;
      EXPECT_EQ(bar.Buffer().Pixel(3, y), filled ? BarColour(3, y) : kBackground) << y;
    }
  }
}

}  // namespace
}  // namespace skin
