/*
 * Routes boxes to the window thread: Show shows in place or queues a shared request and sleeps on
 * answered_ until Answer or Close marks it under mutex_; a request sits in new_ until TakeNew
 * takes it and in waiting_ until answered.
 */
#include "ui/message_box_queue.h"

#include <algorithm>

namespace ui {

MessageBoxQueue::MessageBoxQueue(std::function<void(const MessageText&)> showHere,
                                 std::function<void()> wake)
    : windowThread_(std::this_thread::get_id()),
      showHere_(std::move(showHere)),
      wake_(std::move(wake)) {}

void MessageBoxQueue::Show(std::u16string_view text, std::u16string_view caption,
                           platform::MessageIcon icon) {
  MessageText message{std::u16string(text), std::u16string(caption), icon};
  if (std::this_thread::get_id() == windowThread_) {
    showHere_(message);
    return;
  }
  auto request = std::make_shared<BoxRequest>(BoxRequest{std::move(message)});
  // Once closed, no window will take the box, so it goes to the console and Show returns at once.
  if (!Enqueue(request)) {
    console_.Show(text, caption, icon);
    return;
  }
  // Woken after queuing and outside the lock, so TakeNew finds the request.
  wake_();
  std::unique_lock lock(mutex_);
  answered_.wait(lock, [&] { return request->answered; });
}

bool MessageBoxQueue::Enqueue(const std::shared_ptr<BoxRequest>& request) {
  const std::lock_guard lock(mutex_);
  if (closed_) return false;
  new_.push_back(request);
  waiting_.push_back(request);
  return true;
}

std::vector<std::shared_ptr<BoxRequest>> MessageBoxQueue::TakeNew() {
  const std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<BoxRequest>> taken(new_.begin(), new_.end());
  new_.clear();
  return taken;
}

void MessageBoxQueue::Answer(BoxRequest& request) {
  {
    const std::lock_guard lock(mutex_);
    request.answered = true;
    std::erase_if(waiting_, [&](const auto& waiting) { return waiting.get() == &request; });
  }
  answered_.notify_all();
}

void MessageBoxQueue::Close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    for (const auto& request : waiting_) request->answered = true;
    waiting_.clear();
    // Requests still in new_ are also in waiting_, so they were released above.
    new_.clear();
  }
  answered_.notify_all();
}

}  // namespace ui
