// A form's paints paced to frames, over the null window system (whose clock the tests set): when a
// change is asked for at once, when it waits for the frame, and that nothing changed is lost.
#include "ui/frame_pacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/null_window_system.h"

namespace ui {
namespace {

constexpr std::string_view kLayout = R"(
<form width="40" height="20">
  <label name="a" left="0" top="0" width="10" height="10" face="F" font-height="9" colour="0,0,0"
         caption="A"/>
  <label name="b" left="30" top="10" width="10" height="10" face="F" font-height="9"
         colour="0,0,0" caption="B"/>
</form>)";
constexpr skin::Rect kA{0, 0, 10, 10};
constexpr TimerId kFrameTimer = 0;  // the form's own; the buttons' are numbered from 1

class FramePacerTest : public ::testing::Test {
 protected:
  FramePacerTest() : form(system, layout, u"Test", false) {
    form.CreateComponents(layout, [](std::u16string_view) { return skin::PngImage(); });
    PaintAt(0, {0, 0, 40, 20});
  }
  NullWindowSystem::Window& Shown() { return system.Get(form.Window()); }
  void PaintAt(std::uint32_t tick, const skin::Rect& dirty) {
    system.tickCount = tick;
    system.text.drawn.clear();
    form.OnPaint(dirty);
  }
  void ChangeAt(std::uint32_t tick, std::u16string_view name) {
    system.tickCount = tick;
    TLabel& label = form.Label(name);
    label.SetCaption(label.Caption() + u"+");
  }
  std::u16string DrawnTexts() const {
    std::u16string texts;
    for (const auto& drawn : system.text.drawn) texts += drawn.text;
    return texts;
  }

  NullWindowSystem system;
  FormLayout layout = ParseFormLayout(std::as_bytes(std::span(kLayout.data(), kLayout.size())));
  Form form;
};

TEST_F(FramePacerTest, AChangeAFrameAfterTheLastPaintIsAskedForAtOnce) {
  const std::size_t asked = Shown().invalidated.size();
  ChangeAt(FramePacer::kFrameMs, u"a");
  ASSERT_EQ(Shown().invalidated.size(), asked + 1);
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
    ChangeAt(painted + 10, u"a");
    ChangeAt(painted + 12, u"b");
    EXPECT_EQ(Shown().invalidated.size(), asked);
    EXPECT_EQ(Shown().timers.at(kFrameTimer), FramePacer::kFrameMs - 10);
    form.OnTimer(kFrameTimer);
    EXPECT_TRUE(Shown().timers.empty());
    ASSERT_EQ(Shown().invalidated.size(), asked + 1);
    EXPECT_EQ(Shown().invalidated.back(), (skin::Rect{0, 0, 40, 20}));
  }
}

TEST_F(FramePacerTest, AChangeWhileAPaintIsAskedForJoinsThatPaint) {
  ChangeAt(50, u"a");
  const std::size_t asked = Shown().invalidated.size();
  ChangeAt(51, u"b");
  EXPECT_EQ(Shown().invalidated.size(), asked);
  PaintAt(52, kA);  // the system paints what it was asked for
  EXPECT_EQ(DrawnTexts(), u"A+B+");
  ChangeAt(52 + FramePacer::kFrameMs, u"b");
  EXPECT_EQ(Shown().invalidated.size(), asked + 1);
}

TEST_F(FramePacerTest, APaintOfTheSystemsOwnTakesWhatWaitsAndTheFrameEndsQuietly) {
  PaintAt(100, kA);
  ChangeAt(110, u"b");
  const std::size_t asked = Shown().invalidated.size();
  PaintAt(112, kA);  // uncovered by another window, say
  EXPECT_EQ(DrawnTexts(), u"AB+");
  form.OnTimer(kFrameTimer);
  EXPECT_TRUE(Shown().timers.empty());
  EXPECT_EQ(Shown().invalidated.size(), asked);
}

}  // namespace
}  // namespace ui
