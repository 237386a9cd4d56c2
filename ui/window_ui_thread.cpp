#include "ui/window_ui_thread.h"

namespace ui {

WindowUiThread::WindowUiThread(std::function<void()> wake)
    : windowThread_(std::this_thread::get_id()), wake_(std::move(wake)) {}

bool WindowUiThread::Push(Item item) {
  {
    const std::lock_guard lock(mutex_);
    if (abandoned_) return false;
    items_.push_back(std::move(item));
  }
  wake_();
  return true;
}

void WindowUiThread::Synchronize(const std::function<void()>& work) {
  if (std::this_thread::get_id() == windowThread_) {
    work();
    return;
  }
  auto waiter = std::make_shared<Waiter>();
  // The item refers to `work` only while this call waits: it either runs to its end first, or is
  // dropped by Abandon before it begins.
  if (!Push({[&work] { work(); }, waiter})) return;
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return waiter->done || (abandoned_ && !waiter->started); });
}

void WindowUiThread::Queue(std::function<void()> work) {
  Push({std::move(work), nullptr});
}

void WindowUiThread::RunItem(Item& item) {
  // The waiter is released even when the work throws, so no run waits forever.
  struct Release {
    WindowUiThread& owner;
    Waiter* waiter;
    ~Release() {
      if (!waiter) return;
      {
        const std::lock_guard lock(owner.mutex_);
        waiter->done = true;
      }
      owner.finished_.notify_all();
    }
  } release{*this, item.waiter.get()};
  item.work();
}

void WindowUiThread::Drain() {
  for (;;) {
    Item item;
    {
      const std::lock_guard lock(mutex_);
      if (items_.empty()) return;
      item = std::move(items_.front());
      items_.pop_front();
      if (item.waiter) item.waiter->started = true;
    }
    RunItem(item);
  }
}

void WindowUiThread::Abandon() {
  std::deque<Item> dropped;
  {
    const std::lock_guard lock(mutex_);
    abandoned_ = true;
    dropped.swap(items_);
  }
  finished_.notify_all();
}

bool WindowUiThread::Abandoned() const {
  const std::lock_guard lock(mutex_);
  return abandoned_;
}

}  // namespace ui
