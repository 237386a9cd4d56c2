// Closing the window while the update run works, with the real run on its own thread: the window
// neither hangs nor crashes. (A hang here fails by CTest's timeout, not by a timed assertion.)
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "tests/app/window_fixture.h"

namespace app {
namespace {

using testing::WindowFixture;

// Message boxes that stay open until the test lets them close, as a user who does not answer.
class HeldMessageBoxes : public platform::MessageBoxPresenter {
 public:
  HeldMessageBoxes() : previous_(platform::SetMessageBoxPresenter(this)) {}
  ~HeldMessageBoxes() override { platform::SetMessageBoxPresenter(previous_); }
  void Show(std::u16string_view, std::u16string_view, platform::MessageIcon) override {
    std::unique_lock lock(mutex_);
    open_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  bool IsOpen() {
    const std::lock_guard lock(mutex_);
    return open_;
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  platform::MessageBoxPresenter* previous_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  bool released_ = false;
};

TEST(ClosingWindow, ARunWaitingOnItsPostIsReleasedAndJoined) {
  WindowFixture window;
  window.Create();
  // Nothing is drained: the run soon waits on its first post, as behind a busy window thread.
  window.Close();
  EXPECT_EQ(window.foreground, nullptr);
  EXPECT_TRUE(window.uiThread.Abandoned());
}

TEST(ClosingWindow, ARunHeldByAMessageBoxEndsTheProcessWithZero) {
  WindowFixture window;
  HeldMessageBoxes held;  // shows the boxes instead of the fixture's recorder
  window.Context().runStopWait = std::chrono::milliseconds(50);
  window.Create();
  // Serve the run's first posts until the failed list fetch's box opens on its thread.
  while (!held.IsOpen()) window.uiThread.Drain();
  window.uiThread.Abandon();
  try {
    window.Fg().StopUpdateRun();
    FAIL() << "the window waited for a run that cannot end";
  } catch (const ui::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  // The test's process goes on: let the box close, and the run ends by itself.
  window.Context().runStopWait = std::chrono::hours(1);
  held.Release();
  window.Close();
}

TEST(ClosingWindow, ACloseRequestOnEitherLayerClosesTheApplication) {
  for (const bool foreground : {false, true}) {
    WindowFixture window;
    window.Create();
    (foreground ? window.Fg() : window.Bg()).OnCloseRequest();
    EXPECT_TRUE(window.system.mainClosed);
    window.FinishRun();
  }
}

TEST(ClosingWindow, ATerminatingRunClosesTheMainWindowOnTheWindowThread) {
  WindowFixture window;
  window.Create();
  window.FinishRun();
  engine::ProcessControl& process = *window.Fg().RunSettings(false).process;
  process.Terminate();
  EXPECT_FALSE(window.system.mainClosed);
  window.uiThread.Drain();
  EXPECT_TRUE(window.system.mainClosed);
}

}  // namespace
}  // namespace app
