#pragma once
// A UI thread made of a work queue: the thread that owns the interface calls RunUntil, and any
// other thread hands it work through Synchronize (waits) or Queue (does not). Terminal programs and
// tests use it; windowed frontends wake their message loop the same way.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/ui_seam.h"

namespace ui {

class UiQueue : public engine::UiThread {
 public:
  void Synchronize(const std::function<void()>& work) override;
  void Queue(std::function<void()> work) override;

  // On the owning thread: runs queued work until `done` returns true (checked after each item and
  // at least every `poll`), then runs what is still queued.
  void RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds poll = std::chrono::milliseconds(50));

 private:
  // Runs one queued item, waiting up to `wait` for it; false when none came.
  bool RunOne(std::chrono::milliseconds wait);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
};

}  // namespace ui
