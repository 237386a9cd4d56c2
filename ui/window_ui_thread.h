#pragma once
// The update run's UI thread when the interface is a window: work handed over from other threads
// waits in a queue, a backend-supplied wake makes the window thread drain it (from its message
// loop, and from any modal loop nested in it, such as a message box's). Shared by every backend.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/ui_seam.h"

namespace ui {

class WindowUiThread : public engine::UiThread {
 public:
  // The constructing thread is the window thread. `wake` is called from any thread after work has
  // been queued; it must make the window thread call Drain soon.
  explicit WindowUiThread(std::function<void()> wake);
  WindowUiThread(const WindowUiThread&) = delete;
  WindowUiThread& operator=(const WindowUiThread&) = delete;

  // Runs `work` on the window thread and waits for it. Returns without running it when the queue
  // is abandoned before the work has begun, so a closing window never waits on a run that waits
  // on it. On the window thread itself the work runs at once.
  void Synchronize(const std::function<void()>& work) override;
  // Queues `work` and returns; dropped when the queue is abandoned.
  void Queue(std::function<void()> work) override;

  // On the window thread: runs the queued work, including what arrives while it runs.
  void Drain();
  // On the window thread, when the window closes: drops the queued work, releases every waiting
  // Synchronize, and makes later calls return at once without running anything.
  void Abandon();
  bool Abandoned() const;

 private:
  struct Waiter {
    bool started = false;
    bool done = false;
  };
  struct Item {
    std::function<void()> work;
    std::shared_ptr<Waiter> waiter;  // null for queued work
  };

  bool Push(Item item);
  void RunItem(Item& item);

  const std::thread::id windowThread_;
  const std::function<void()> wake_;
  mutable std::mutex mutex_;
  std::condition_variable finished_;
  std::deque<Item> items_;
  bool abandoned_ = false;
};

}  // namespace ui
