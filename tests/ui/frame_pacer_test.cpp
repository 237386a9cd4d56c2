// Paints paced to frames, over the null window system with a clock of the test's own: when a
// change is asked for at once, when it waits for the frame, and that nothing changed is lost.
#include "ui/frame_pacer.h"

#include <gtest/gtest.h>

#include "ui/form.h"
#include "ui/null_window_system.h"

namespace ui {
namespace {

constexpr std::string_view kLayout = R"(<form width="40" height="20"/>)";
constexpr skin::Rect kA{0, 0, 10, 10};
constexpr skin::Rect kB{30, 10, 40, 20};
constexpr TimerId kTimer = 5;

class FramePacerTest : public ::testing::Test {
 protected:
  FramePacerTest() { PaintAt(0, {0, 0, 40, 20}); }
  NullWindowSystem::Window& Shown() { return system.Get(form.Window()); }
  // A paint begins: the area that the form would paint.
  skin::Rect PaintAt(std::uint32_t tick, const skin::Rect& dirty) {
    now = tick;
    return pacer.BeginPaint(dirty);
  }
  void ChangeAt(std::uint32_t tick, const skin::Rect& area) {
    now = tick;
    pacer.Changed(area);
  }

  NullWindowSystem system;
  // The form only owns the window; its own pacer never runs, as nothing of it changes.
  Form form{system, ParseFormLayout(std::as_bytes(std::span(kLayout.data(), kLayout.size()))),
            u"Test", false};
  std::uint32_t now = 0;
  FramePacer pacer{system, form.Window(), kTimer, [this] { return now; }};
};

TEST_F(FramePacerTest, AChangeAFrameAfterTheLastPaintIsAskedForAtOnce) {
  ChangeAt(FramePacer::kFrameMs, kA);
  ASSERT_EQ(Shown().invalidated.size(), 1u);
  EXPECT_EQ(Shown().invalidated.back(), kA);
  EXPECT_TRUE(Shown().timers.empty());
}

// Changes within a frame wait for its end and are then asked for as one area; the tick count
// wraps at 2^32 as the system's does.
TEST_F(FramePacerTest, ChangesWithinAFrameWaitForItsEndAndGoAsOne) {
  for (const std::uint32_t painted : {100u, 0xFFFFFFF0u}) {
    SCOPED_TRACE(painted);
    PaintAt(painted, kA);
    const std::size_t asked = Shown().invalidated.size();
    ChangeAt(painted + 10, kA);
    ChangeAt(painted + 12, kB);
    EXPECT_EQ(Shown().invalidated.size(), asked);
    EXPECT_EQ(Shown().timers.at(kTimer), FramePacer::kFrameMs - 10);
    pacer.OnTimer();
    EXPECT_TRUE(Shown().timers.empty());
    ASSERT_EQ(Shown().invalidated.size(), asked + 1);
    EXPECT_EQ(Shown().invalidated.back(), (skin::Rect{0, 0, 40, 20}));
  }
}

TEST_F(FramePacerTest, AChangeWhileAPaintIsAskedForJoinsThatPaint) {
  ChangeAt(50, kA);
  const std::size_t asked = Shown().invalidated.size();
  ChangeAt(51, kB);
  EXPECT_EQ(Shown().invalidated.size(), asked);
  EXPECT_EQ(PaintAt(52, kA), (skin::Rect{0, 0, 40, 20}));  // the system paints what it was asked
  ChangeAt(52 + FramePacer::kFrameMs, kB);
  EXPECT_EQ(Shown().invalidated.size(), asked + 1);
}

TEST_F(FramePacerTest, APaintOfTheSystemsOwnTakesWhatWaitsAndTheFrameEndsQuietly) {
  PaintAt(100, kA);
  ChangeAt(110, kB);
  const std::size_t asked = Shown().invalidated.size();
  EXPECT_EQ(PaintAt(112, kA), (skin::Rect{0, 0, 40, 20}));  // uncovered by another window, say
  pacer.OnTimer();
  EXPECT_TRUE(Shown().timers.empty());
  EXPECT_EQ(Shown().invalidated.size(), asked);
}

}  // namespace
}  // namespace ui
