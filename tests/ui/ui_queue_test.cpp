// The terminal launcher's UI loop: it ends as soon as its condition holds after an item, not at its
// next poll, and it still runs what was queued before it ended. The poll here is an hour, so a
// loop that waited for it would hang the test instead of passing.
#include "ui/ui_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace ui {
namespace {

constexpr std::chrono::hours kNeverPolled(1);

TEST(UiQueueTest, EndsAfterTheItemThatMadeItsConditionTrueAndRunsWhatIsLeft) {
  UiQueue queue;
  bool done = false;
  std::string ran;
  queue.Queue([&] { ran += "a"; });
  queue.Queue([&] {
    ran += "b";
    done = true;
  });
  queue.Queue([&] { ran += "c"; });
  queue.RunUntil([&] { return done; }, kNeverPolled);
  EXPECT_EQ(ran, "abc");
}

TEST(UiQueueTest, AnEmptyItemWakesTheLoopForAConditionSetByAnotherThread) {
  UiQueue queue;
  std::atomic<bool> finished = false;
  std::thread worker([&] {
    queue.Synchronize([] {});  // the loop is running
    finished.store(true);
    queue.Queue([] {});
  });
  queue.RunUntil([&] { return finished.load(); }, kNeverPolled);
  worker.join();
  EXPECT_TRUE(finished.load());
}

}  // namespace
}  // namespace ui
