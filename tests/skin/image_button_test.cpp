// The picture button: frame strips, the size message, the timer's animation and the state table of
// mouse and enable events.
#include "skin/image_button.h"

#include <gtest/gtest.h>

#include "skin/frame_strip.h"
#include "tests/skin/test_pictures.h"
#include "tests/support/recording_message_boxes.h"

namespace skin {
namespace {

using platform::MessageIcon;
using test_pictures::Filled;
using test_pictures::Pattern;
using testing_support::RecordedMessageBox;
using testing_support::RecordingMessageBoxes;
using S = TImgBtnState;

// Stands in for the window system, which does not exist at this layer: counts repaints and keeps
// the timer's state. The tests tick the button themselves.
class RecordingHost : public ButtonHost {
 public:
  // Each repaint request only adds to the count. The timer fields keep the last start or stop and
  // the last interval.
  void Invalidate(const TImgBtn&) override { ++invalidations; }
  void StartTimer(TImgBtn&, std::uint32_t interval) override {
    running = true;
    timerInterval = interval;
  }
  void StopTimer(TImgBtn&) override { running = false; }

  int invalidations = 0;
  bool running = false;
  std::uint32_t timerInterval = 0;
};

// A frame whose colour is unique to (seed, x, y), with an alpha pattern of its own.
PngImage Frame(int width, int height, std::uint8_t seed, bool alpha = true) {
  // The channels come from seed, x and y and wrap at 256. For seed 2 at (1, 0): red 2*7+1 = 15,
  // green 2, blue 2^0 = 2, alpha 2*3+1 = 7.
  PngImage frame(width, height, alpha);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      frame.SetPixel(
          x, y,
          {static_cast<std::uint8_t>(seed * 7 + x), static_cast<std::uint8_t>(seed + y),
           static_cast<std::uint8_t>(seed ^ (x * y)), static_cast<std::uint8_t>(seed * 3 + x + y)});
    }
  }
  return frame;
}

// `frame` with the alpha of `alphaFrom`.
PngImage WithAlphaOf(PngImage frame, const PngImage& alphaFrom) {
  // The expected result of cutting a strip: every frame keeps the alpha of the first frame.
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      Rgba p = frame.Pixel(x, y);
      p.alpha = alphaFrom.Pixel(x, y).alpha;
      frame.SetPixel(x, y, p);
    }
  }
  return frame;
}

const PngImage& PngOf(const Picture& picture) {
  EXPECT_NE(picture.Png(), nullptr);
  return *picture.Png();
}

// Band 0 holds frame 0 as it is, and band k holds frame k XOR frame k-1 in colour, with an alpha
// of 7 that the cutter must ignore. At (0, 0) frame 1 has red 7 and frame 2 has red 14, so band 2
// holds 7^14 = 9.
TEST(FrameStrip, CutsAThreeFrameStripWrittenByHand) {
  const PngImage frames[] = {Frame(4, 2, 1), Frame(4, 2, 2), Frame(4, 2, 3)};
  PngImage strip(4, 6, true);
  for (int band = 0; band < 3; ++band) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        Rgba p = frames[band].Pixel(x, y);
        if (band > 0) {
          const Rgba before = frames[band - 1].Pixel(x, y);
          p = {static_cast<std::uint8_t>(p.red ^ before.red),
               static_cast<std::uint8_t>(p.green ^ before.green),
               static_cast<std::uint8_t>(p.blue ^ before.blue), 7};  // alpha that must be ignored
        }
        strip.SetPixel(x, band * 2 + y, p);
      }
    }
  }
  // Arguments are frame width 4, frame height 2 and 3 frames.
  const std::vector<PngImage> cut = CutFrameStrip(strip, 4, 2, 3);
  ASSERT_EQ(cut.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cut[i], WithAlphaOf(frames[i], frames[0]));
  }
  // Row 3 is band 1, row 1, so this checks that MakeFrameStrip writes the same XOR encoding as the
  // hand-built strip.
  EXPECT_EQ(MakeFrameStrip({frames[0], frames[1], frames[2]}).Row(3)[0], strip.Row(3)[0]);
}

TEST(FrameStrip, TruecolourWithoutAlphaAndConvertedGreyscaleStrips) {
  const std::vector<PngImage> frames = {Frame(3, 2, 9, false), Frame(3, 2, 10, false)};
  EXPECT_EQ(CutFrameStrip(MakeFrameStrip(frames), 3, 2, 2), frames);

  // A greyscale strip is read as RGB, so the XOR walk never leaves a row.
  PngImage grey(2, 4, false);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 2; ++x) {
      const auto v = static_cast<std::uint8_t>(y * 2 + x);
      grey.SetPixel(x, y, {v, v, v, 255});
    }
  }
  // Saving and loading produces the greyscale PNG that is read back. At (1, 1) band 0 holds 3 and
  // band 1 (row 3) holds 7, so frame 1 is 3^7 = 4 in every channel.
  PngImage read;
  read.LoadFromStream(grey.Save());
  const std::vector<PngImage> cut = CutFrameStrip(read, 2, 2, 2);
  EXPECT_EQ(cut[1].Pixel(1, 1), (Rgba{3 ^ 7, 3 ^ 7, 3 ^ 7, 255}));
}

// StartBtn as the window has it: 132 x 40, 60 frames, 30 ms.
class StartButton : public ::testing::Test {
 protected:
  // 60 frames of 132 x 40 make a 132 x 2400 strip, matching the bounds and frame count set here.
  StartButton() {
    button.SetBounds(359, 547, 132, 40);
    button.SetFramesCount(60);
    button.SetInterval(30);
    for (std::uint8_t i = 0; i < 60; ++i) frames.push_back(Frame(132, 40, i));
    strip = MakeFrameStrip(frames);
  }

  bool Shows(const Picture& picture) const { return button.Shown().SameAs(picture); }
  // The bounds check comes first, so an uncut state gives false instead of indexing an empty list.
  bool ShowsFrame(S state, std::size_t index) const {
    return index < button.Frames(state).size() && Shows(button.Frames(state)[index]);
  }

  RecordingHost host;
  TImgBtn button{u"StartBtn", &host};
  std::vector<PngImage> frames;
  PngImage strip;
};

TEST_F(StartButton, CutsSixtyFramesThatKeepTheAlphaOfTheFirst) {
  button.SetUpPict(Picture(strip));
  const std::vector<Picture>& cut = button.Frames(S::stUp);
  ASSERT_EQ(cut.size(), 60u);
  for (const std::size_t k : {0, 1, 17, 59}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(PngOf(cut[k]), WithAlphaOf(frames[k], frames[0]));
  }
  // Frame k is band 0 XOR band 1 XOR ... XOR band k, in colour.
  const Rgba bandSum = [&] {
    Rgba sum = strip.Pixel(5, 6);
    for (int band = 1; band < 60; ++band) {
      const Rgba b = strip.Pixel(5, band * 40 + 6);
      sum.red ^= b.red;
      sum.green ^= b.green;
      sum.blue ^= b.blue;
    }
    return sum;
  }();
  EXPECT_EQ(PngOf(cut[59]).Pixel(5, 6), bandSum);
  // Nothing is shown until a tick or a state change.
  EXPECT_EQ(button.State(), S::stUp) << "a setter does not change what is shown";
  EXPECT_TRUE(button.Shown().Empty());
}

// 2360 rows is 59 frames' worth, not 60 * 40 = 2400. The caption gives the picture's size and then
// the expected size, and nothing is cut. On the tick the whole up picture is shown, and the up
// strip is tried again, so a second box is recorded.
TEST_F(StartButton, AStripOfAnotherSizeIsReportedAndShownWhole) {
  const RecordingMessageBoxes boxes;
  PngImage shortStrip = strip;
  shortStrip.Resize(132, 2360);
  button.SetUpPict(Picture(shortStrip));
  EXPECT_EQ(boxes.Boxes(), (std::vector<RecordedMessageBox>{
                               {u"Wymiarowo\u015Bci si\u0119 nie zgadzaj\u0105 w \"StartBtn\".",
                                u"132x2360; 132x2400", MessageIcon::kNone}}));
  EXPECT_TRUE(button.Frames(S::stUp).empty());
  button.OnTimer();
  EXPECT_TRUE(Shows(button.UpPict()));
  EXPECT_EQ(boxes.Boxes().size(), 2u) << "the first tick cuts the up strip again";
}

// With bounds 133 wide, the expected size becomes 133 x 2400, and the 132-wide strip is refused.
TEST_F(StartButton, TheWidthMustMatchExactly) {
  const RecordingMessageBoxes boxes;
  button.SetBounds(359, 547, 133, 40);
  button.SetOverPict(Picture(strip));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, u"132x2400; 133x2400");
  EXPECT_TRUE(button.Frames(S::stOver).empty());
}

TEST_F(StartButton, SingleFramesEmptyPicturesAndBitmapsGiveNoFramesAndNoMessage) {
  const RecordingMessageBoxes boxes;
  // A single frame, an empty picture and two bitmaps that are not PNG, one of them the full strip
  // size. None is cut and none is reported.
  const Picture pictures[] = {Picture(Frame(132, 40, 1)), Picture(), Picture(Surface(10, 10)),
                              Picture(Surface(132, 2400))};
  for (const Picture& picture : pictures) {
    button.SetDisPict(picture);
    EXPECT_TRUE(button.Frames(S::stDisabled).empty());
  }
  EXPECT_TRUE(boxes.Boxes().empty());

  button.SetUpPict(Picture(Frame(132, 40, 1)));
  for (int tick = 0; tick < 3; ++tick) {
    const int before = host.invalidations;
    button.OnTimer();
    EXPECT_TRUE(Shows(button.UpPict()));
    EXPECT_GT(host.invalidations, before) << "every tick shows the picture again";
  }
}

// Assigning through UpPict() and OverPict() bypasses the setters, so nothing is cut until the
// first tick. That tick cuts every state and shows frame 0. After 59 more ticks frame 59 is shown,
// and FrameIndex has already wrapped to 0, the next frame to show.
TEST_F(StartButton, TheFirstTickCutsEveryPictureAssignedInPlaceAndTheAnimationLoops) {
  button.UpPict() = Picture(strip);
  button.OverPict() = Picture(strip);
  EXPECT_TRUE(button.Frames(S::stUp).empty()) << "assigning in place cuts nothing";
  EXPECT_FALSE(button.FramesReady());
  button.OnTimer();
  EXPECT_TRUE(button.FramesReady());
  EXPECT_EQ(button.Frames(S::stUp).size(), 60u);
  EXPECT_EQ(button.Frames(S::stOver).size(), 60u);
  EXPECT_TRUE(ShowsFrame(S::stUp, 0));
  for (std::size_t tick = 1; tick < 60; ++tick) button.OnTimer();
  EXPECT_TRUE(ShowsFrame(S::stUp, 59));
  EXPECT_EQ(button.FrameIndex(), 0u);
  button.OnTimer();
  EXPECT_TRUE(ShowsFrame(S::stUp, 0)) << "from the last frame straight back to the first";

  // A picture changed in place keeps the old frames until a nonzero SetFramesCount.
  button.UpPict() = Picture(Frame(132, 40, 1));
  button.OnTimer();
  EXPECT_TRUE(ShowsFrame(S::stUp, 1));
  button.SetFramesCount(60);
  button.OnTimer();
  EXPECT_TRUE(button.Frames(S::stUp).empty());
  EXPECT_TRUE(Shows(button.UpPict()));
}

// A count of 0 is stored as 1 and resets the index, but keeps the 60 frames already cut. With a
// count of 1, each tick wraps back to frame 0.
TEST_F(StartButton, SetFramesCountZeroCountsAsOneAndCutsNothing) {
  button.SetUpPict(Picture(strip));
  button.OnTimer();
  button.OnTimer();
  ASSERT_TRUE(button.FramesReady());
  button.SetFramesCount(0);
  EXPECT_EQ(button.FramesCount(), 1u);
  EXPECT_EQ(button.FrameIndex(), 0u);
  EXPECT_TRUE(button.FramesReady());
  EXPECT_EQ(button.Frames(S::stUp).size(), 60u);
  button.OnTimer();
  button.OnTimer();
  EXPECT_TRUE(ShowsFrame(S::stUp, 0));
}

// A tick shows the frame at FrameIndex and then advances it. After 17 ticks frame 16 has been
// shown and the index is 17. Entering shows the over frame at index 17 without advancing, and the
// next tick shows it again and moves to 18.
TEST_F(StartButton, EnteringShowsTheOverFrameOfTheRunningPhase) {
  button.UpPict() = Picture(strip);
  button.OverPict() = Picture(strip);
  for (int tick = 0; tick < 17; ++tick) button.OnTimer();
  ASSERT_EQ(button.FrameIndex(), 17u);
  button.OnMouseEnter();
  EXPECT_EQ(button.State(), S::stOver);
  EXPECT_TRUE(ShowsFrame(S::stOver, 17));
  button.OnTimer();
  EXPECT_TRUE(ShowsFrame(S::stOver, 17));
  EXPECT_EQ(button.FrameIndex(), 18u);
}

// The constructor starts the host's timer at the default 1000 ms. SetInterval passes the new
// interval to the host, and the destructor stops the timer.
TEST(ImageButton, DefaultsAndItsTimer) {
  RecordingHost host;
  {
    TImgBtn button(u"CloseBtn", &host);
    EXPECT_TRUE(button.Enabled());
    EXPECT_EQ(button.FramesCount(), 1u);
    EXPECT_EQ(button.Interval(), 1000u);
    EXPECT_EQ(button.State(), S::stUp);
    EXPECT_FALSE(button.Pressed());
    EXPECT_FALSE(button.FramesReady());
    EXPECT_EQ(button.FrameIndex(), 0u);
    EXPECT_FALSE(button.AutoSize());
    EXPECT_TRUE(host.running);
    EXPECT_EQ(host.timerInterval, 1000u);
    button.SetInterval(30);
    EXPECT_EQ(host.timerInterval, 30u);
  }
  EXPECT_FALSE(host.running) << "destruction stops the timer";
  // With no host there is nothing to repaint or time, yet state changes and ticks still work.
  TImgBtn designer(u"Designed", nullptr);
  designer.SetEnabled(false);
  designer.OnTimer();
  EXPECT_EQ(designer.State(), S::stDisabled);
}

// A 14 x 14 button with one single-frame picture per state, as the layout gives the close button.
class CloseButton : public ::testing::Test {
 protected:
  // AutoSize is on when the up picture is set, but SetBounds then fixes 14 x 14. The four fills
  // differ only in red, from 1 to 4, so each state's picture is distinct.
  CloseButton() {
    button.SetAutoSize(true);
    button.UpPict() = up;
    button.OverPict() = over;
    button.DownPict() = down;
    button.DisPict() = dis;
    button.SetPicture(up);
    button.SetBounds(772, 149, 14, 14);
    button.SetOnClick([this] { ++clicks; });
  }

  bool Shows(const Picture& picture) const { return button.Shown().SameAs(picture); }

  RecordingHost host;
  TImgBtn button{u"CloseBtn", &host};
  Picture up{Filled(14, 14, {1, 0, 0, 255})};
  Picture over{Filled(14, 14, {2, 0, 0, 255})};
  Picture down{Filled(14, 14, {3, 0, 0, 255})};
  Picture dis{Filled(14, 14, {4, 0, 0, 255})};
  int clicks = 0;
};

// The click fires on a left release over the button. The button then shows up, not over, until the
// pointer leaves and enters again.
TEST_F(CloseButton, HoverPressAndReleaseOverTheButtonClickAndShowUp) {
  button.OnMouseEnter();
  EXPECT_TRUE(Shows(over));
  button.MouseDown(MouseButton::kLeft, 3, 3);
  EXPECT_TRUE(Shows(down));
  EXPECT_TRUE(button.Pressed());
  EXPECT_EQ(clicks, 0);
  button.MouseUp(MouseButton::kLeft, 3, 3);
  EXPECT_TRUE(Shows(up)) << "up, not over, until the pointer leaves and enters again";
  EXPECT_EQ(button.State(), S::stUp);
  EXPECT_EQ(clicks, 1);
  button.OnMouseLeave();
  button.OnMouseEnter();
  EXPECT_TRUE(Shows(over));
}

// While the press is held, leaving and entering keep the down picture. (30, -2) is outside the 14
// x 14 button, so the release there ends the press without a click.
TEST_F(CloseButton, ReleasingOutsideShowsDownThroughoutThenUpWithoutAClick) {
  button.OnMouseEnter();
  button.MouseDown(MouseButton::kLeft, 3, 3);
  button.OnMouseLeave();
  EXPECT_TRUE(Shows(down));
  EXPECT_EQ(button.State(), S::stDown);
  button.OnMouseEnter();
  EXPECT_TRUE(Shows(down));
  button.OnMouseLeave();
  button.MouseUp(MouseButton::kLeft, 30, -2);
  EXPECT_TRUE(Shows(up));
  EXPECT_EQ(clicks, 0);
}

// A right press is ignored. A right release clears Pressed without repainting, and only the later
// leave shows up.
TEST_F(CloseButton, OtherMouseButtonsChangeNothingButARightReleaseEndsThePress) {
  button.MouseDown(MouseButton::kRight, 3, 3);
  EXPECT_TRUE(Shows(up));
  EXPECT_EQ(button.State(), S::stUp);
  EXPECT_FALSE(button.Pressed());

  button.MouseDown(MouseButton::kLeft, 3, 3);
  button.MouseUp(MouseButton::kRight, 3, 3);
  EXPECT_FALSE(button.Pressed());
  EXPECT_TRUE(Shows(down)) << "the right release shows nothing";
  button.OnMouseLeave();
  EXPECT_TRUE(Shows(up));
  EXPECT_EQ(button.State(), S::stUp);
}

// While disabled, every mouse event and tick keeps the disabled picture and gives no click.
// Enabling returns to up.
TEST_F(CloseButton, ADisabledButtonIgnoresTheMouseAndItsTicksShowTheDisabledPicture) {
  button.SetEnabled(false);
  EXPECT_TRUE(Shows(dis));
  EXPECT_EQ(button.State(), S::stDisabled);
  EXPECT_FALSE(button.Enabled());
  button.OnMouseEnter();
  button.MouseDown(MouseButton::kLeft, 3, 3);
  button.MouseUp(MouseButton::kLeft, 3, 3);
  button.OnMouseLeave();
  EXPECT_TRUE(Shows(dis));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.Pressed());
  button.OnTimer();
  EXPECT_TRUE(Shows(dis));

  button.SetEnabled(true);
  EXPECT_TRUE(Shows(up));
  EXPECT_EQ(button.State(), S::stUp);
  EXPECT_TRUE(button.Enabled());
}

// Disabling clears the press, so the later release has no press to complete.
TEST_F(CloseButton, AButtonDisabledWhileHeldDoesNotClick) {
  button.MouseDown(MouseButton::kLeft, 3, 3);
  button.SetEnabled(false);
  button.MouseUp(MouseButton::kLeft, 3, 3);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Shows(dis));
  EXPECT_FALSE(button.Pressed());
}

// The frames are cut by the tick, yet SetEnabled(true) on an already enabled button shows the
// whole up picture rather than frame 0.
TEST_F(CloseButton, EnablingShowsTheWholePictureNotAFrame) {
  const PngImage strip = MakeFrameStrip({Frame(14, 14, 1), Frame(14, 14, 2)});
  button.SetFramesCount(2);
  button.UpPict() = Picture(strip);
  button.OnTimer();
  ASSERT_EQ(button.Frames(S::stUp).size(), 2u);
  button.SetAutoSize(false);
  button.SetEnabled(true);
  EXPECT_TRUE(Shows(button.UpPict()));
}

// With AutoSize on, a picture of 20 x 16 resizes the button to match. An empty picture leaves the
// last size in place.
TEST_F(CloseButton, AutoSizeTakesTheSizeOfTheShownPicture) {
  const Picture larger(Filled(20, 16, {9, 9, 9, 255}));
  button.SetPicture(larger);
  EXPECT_EQ(button.Width(), 20);
  EXPECT_EQ(button.Height(), 16);
  button.SetPicture(Picture());
  EXPECT_EQ(button.Width(), 20) << "an empty picture leaves the size alone";
}

}  // namespace
}  // namespace skin
