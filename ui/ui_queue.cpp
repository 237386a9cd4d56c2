/*
 * Keeps a mutex-guarded deque of work items that Queue and Synchronize append to and RunOne takes
 * from, one at a time, on the owning thread.
 */
#include "ui/ui_queue.h"

#include <future>

namespace ui {

void UiQueue::Synchronize(const std::function<void()>& work) {
  std::promise<void> done;
  Queue([&work, &done] {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

void UiQueue::Queue(std::function<void()> work) {
  {
    const std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  wake_.notify_one();
}

bool UiQueue::RunOne(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  if (!wake_.wait_for(lock, wait, [this] { return !work_.empty(); })) return false;
  std::function<void()> work = std::move(work_.front());
  work_.pop_front();
  // Unlocked before the work runs, so the work can itself queue more without deadlocking.
  lock.unlock();
  work();
  return true;
}

void UiQueue::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds poll) {
  do {
    RunOne(poll);
  } while (!done());
  while (RunOne(std::chrono::milliseconds(0))) {
  }
}

}  // namespace ui
