#pragma once
// Message boxes of a window program whose windows belong to one thread: the window thread shows
// every box. A box asked for on another thread waits in this queue, wakes the window thread and
// blocks its own thread until the user has closed it, as a modal box does; the window thread's
// own box is shown in place.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/console_message_boxes.h"
#include "platform/message_box.h"

namespace ui {

struct MessageText {
  std::u16string text;
  std::u16string caption;
  platform::MessageIcon icon = platform::MessageIcon::kNone;
};

struct BoxRequest {
  MessageText message;
  bool answered = false;  // guarded by the queue's mutex
};

class MessageBoxQueue : public platform::MessageBoxPresenter {
 public:
  // The constructing thread is the window thread. `showHere` shows a box on it and returns when
  // the user has closed it; `wake` (any thread) makes the window thread call TakeNew soon.
  MessageBoxQueue(std::function<void(const MessageText&)> showHere, std::function<void()> wake);

  void Show(std::u16string_view text, std::u16string_view caption,
            platform::MessageIcon icon) override;

  // Window thread: the boxes asked for since the last call, to be shown.
  std::vector<std::shared_ptr<BoxRequest>> TakeNew();
  // Window thread: the user closed the request's box; its thread goes on.
  void Answer(BoxRequest& request);
  // Window thread, when the windows close: every waiting thread goes on as if OK was pressed,
  // and later boxes of other threads become console lines, since no window will show them.
  void Close();

 private:
  // False once closed.
  bool Enqueue(const std::shared_ptr<BoxRequest>& request);

  const std::thread::id windowThread_;
  const std::function<void(const MessageText&)> showHere_;
  const std::function<void()> wake_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::deque<std::shared_ptr<BoxRequest>> new_;
  std::vector<std::shared_ptr<BoxRequest>> waiting_;
  bool closed_ = false;
  platform::ConsoleMessageBoxes console_;
};

}  // namespace ui
