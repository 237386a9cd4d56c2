// The window's UI thread with real threads: a run posting synchronously while the window thread
// drains from its loop, from a nested modal loop, and while the window closes.
#include "ui/window_ui_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ui {
namespace {

// The window thread's side: a wake sets a flag that the test's loop waits for, as a posted
// message wakes a real message loop.
class WakeSignal {
 public:
  void Wake() {
    {
      const std::lock_guard lock(mutex_);
      woken_ = true;
    }
    cv_.notify_one();
  }
  // Waits for a wake, or for `stop` to become true.
  void WaitForWake(const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return woken_ || stop.load(); });
    woken_ = false;
  }
  void Nudge() { cv_.notify_all(); }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
};

struct Loop {
  WakeSignal signal;
  WindowUiThread thread{[this] { signal.Wake(); }};

  // The message loop: drains on every wake until `stop`.
  void Run(const std::atomic<bool>& stop) {
    while (!stop.load()) {
      signal.WaitForWake(stop);
      thread.Drain();
    }
  }
};

TEST(WindowUiThread, SynchronousPostsRunOnTheWindowThreadInOrder) {
  Loop loop;
  std::atomic<bool> stop{false};
  int counter = 0;  // touched only on the window thread
  std::vector<int> seen;
  const std::thread::id windowThread = std::this_thread::get_id();
  std::thread run([&] {
    for (int i = 0; i < 200; ++i) {
      loop.thread.Synchronize([&] {
        EXPECT_EQ(std::this_thread::get_id(), windowThread);
        seen.push_back(counter++);
      });
    }
    stop.store(true);
    loop.signal.Nudge();
  });
  loop.Run(stop);
  run.join();
  ASSERT_EQ(seen.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
}

TEST(WindowUiThread, OnTheWindowThreadWorkRunsAtOnce) {
  WindowUiThread thread([] { FAIL() << "no wake expected"; });
  bool ran = false;
  thread.Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
}

// A modal box on the window thread runs its own loop; draining from it keeps the run going.
TEST(WindowUiThread, ANestedModalLoopStillServesTheRun) {
  Loop loop;
  std::atomic<bool> stop{false};
  std::atomic<int> served{0};
  std::atomic<bool> modalOpen{false};
  loop.thread.Queue([&] {
    // The "message box": a nested loop that drains until the run has been served twice.
    modalOpen.store(true);
    std::atomic<bool> closeBox{false};
    while (!closeBox.load()) {
      loop.signal.WaitForWake(closeBox);
      loop.thread.Drain();
      if (served.load() >= 2) closeBox.store(true);
    }
  });
  std::thread run([&] {
    while (!modalOpen.load()) std::this_thread::yield();
    loop.thread.Synchronize([&] { ++served; });
    loop.thread.Synchronize([&] { ++served; });
    stop.store(true);
    loop.signal.Nudge();
  });
  loop.Run(stop);
  run.join();
  EXPECT_EQ(served.load(), 2);
}

// The closing window stops draining and waits for the run; the run's pending and later posts
// return without running, so it sees its stop request and ends.
TEST(WindowUiThread, AbandonReleasesWaitingAndLaterPosts) {
  Loop loop;
  std::atomic<bool> stopRequested{false};
  std::atomic<int> ran{0};
  std::atomic<int> posts{0};
  std::thread run([&] {
    while (!stopRequested.load()) {
      loop.thread.Synchronize([&] { ++ran; });
      ++posts;
    }
    loop.thread.Synchronize([&] { ++ran; });  // after the close: returns at once
    loop.thread.Queue([&] { ++ran; });
  });
  // Serve a few posts, then close while the run is (or soon will be) waiting.
  while (posts.load() < 3) {
    const std::atomic<bool> never{false};
    loop.signal.WaitForWake(never);
    loop.thread.Drain();
  }
  loop.thread.Abandon();
  stopRequested.store(true);
  run.join();
  const int ranAtClose = ran.load();
  loop.thread.Drain();
  EXPECT_EQ(ran.load(), ranAtClose);
  EXPECT_TRUE(loop.thread.Abandoned());
}

TEST(WindowUiThread, WorkThatThrowsStillReleasesItsWaiter) {
  Loop loop;
  std::thread run(
      [&] { loop.thread.Synchronize([] { throw std::runtime_error("apply failed"); }); });
  const std::atomic<bool> never{false};
  loop.signal.WaitForWake(never);
  EXPECT_THROW(loop.thread.Drain(), std::runtime_error);
  run.join();
}

}  // namespace
}  // namespace ui
