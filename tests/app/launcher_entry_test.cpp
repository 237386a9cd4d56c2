// The entry's steps 3 to 5 over the null window system, whose message loop returns at once.
#include "app/launcher_entry.h"

#include <gtest/gtest.h>

#include "tests/app/window_fixture.h"

namespace app {
namespace {

using testing::WindowFixture;

TEST(RunWindows, ShowsBothLayersOnceBuiltRunsTheLoopAndTearsDownAWorkingRun) {
  WindowFixture window;
  RunWindows(window.Context());
  ASSERT_EQ(window.system.windows.size(), 2u);
  EXPECT_TRUE(window.system.windows[0].shown);
  EXPECT_TRUE(window.system.windows[1].shown);
  EXPECT_EQ(window.system.messageLoops, 1);
  // The run's posts were never served: leaving abandoned them, so the run was joined.
  EXPECT_TRUE(window.uiThread.Abandoned());
  EXPECT_EQ(window.layers.MainForm, nullptr);
  EXPECT_EQ(window.layers.MainFormFG, nullptr);
  EXPECT_TRUE(window.system.windows[0].destroyed);
  EXPECT_TRUE(window.system.windows[1].destroyed);
}

TEST(RunWindows, AMissingFontEndsTheProcessBeforeAnyWindowIsShown) {
  auto table = testing::TwoBlocks();
  table[0] = u"NoSuchFont|Caladea";
  WindowFixture window(table);
  EXPECT_THROW(RunWindows(window.Context()), ui::ProcessExit);
  ASSERT_EQ(window.system.windows.size(), 2u);
  EXPECT_FALSE(window.system.windows[0].shown);
  EXPECT_FALSE(window.system.windows[1].shown);
  EXPECT_EQ(window.system.messageLoops, 0);
}

}  // namespace
}  // namespace app
