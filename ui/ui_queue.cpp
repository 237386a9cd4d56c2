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

void UiQueue::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds poll) {
  for (;;) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, poll, [this] { return !work_.empty(); });
    if (work_.empty()) {
      lock.unlock();
      if (done()) return;
      continue;
    }
    std::function<void()> work = std::move(work_.front());
    work_.pop_front();
    lock.unlock();
    work();
  }
}

}  // namespace ui
