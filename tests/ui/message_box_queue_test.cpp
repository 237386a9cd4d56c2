// Message boxes handed to the window thread, with real threads: another thread's box waits for the
// window thread's answer, the window thread's own box is shown in place, and closing the windows
// releases every waiting thread.
#include "ui/message_box_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ui {
namespace {

struct Boxes {
  std::vector<std::u16string> shownHere;
  std::atomic<int> wakes{0};
  MessageBoxQueue queue{[this](const MessageText& box) { shownHere.push_back(box.text); },
                        [this] { ++wakes; }};

  // The window thread's loop: waits for the next box asked for on another thread.
  std::shared_ptr<BoxRequest> NextRequest() {
    for (;;) {
      auto taken = queue.TakeNew();
      if (!taken.empty()) return taken.front();
      std::this_thread::yield();
    }
  }
};

TEST(MessageBoxQueue, AnotherThreadsBoxWaitsUntilTheWindowThreadAnswersIt) {
  Boxes boxes;
  std::atomic<bool> returned{false};
  std::thread run([&] {
    platform::MessageBoxPresenter& presenter = boxes.queue;
    presenter.Show(u"Hashes mismatch!", u"bin\\world.pak", platform::MessageIcon::kError);
    returned = true;
  });
  const std::shared_ptr<BoxRequest> request = boxes.NextRequest();
  EXPECT_EQ(request->message.text, u"Hashes mismatch!");
  EXPECT_EQ(request->message.caption, u"bin\\world.pak");
  EXPECT_EQ(request->message.icon, platform::MessageIcon::kError);
  // The wake follows the request into the queue, so the window thread may see the request first.
  while (boxes.wakes.load() == 0) std::this_thread::yield();
  EXPECT_FALSE(returned.load());
  boxes.queue.Answer(*request);
  run.join();
  EXPECT_TRUE(returned.load());
  EXPECT_TRUE(boxes.shownHere.empty());
}

TEST(MessageBoxQueue, TheWindowThreadsOwnBoxIsShownInPlace) {
  Boxes boxes;
  boxes.queue.Show(u"line one\nline two", u"Error", platform::MessageIcon::kError);
  EXPECT_EQ(boxes.shownHere, std::vector<std::u16string>{u"line one\nline two"});
  EXPECT_TRUE(boxes.queue.TakeNew().empty());
  EXPECT_EQ(boxes.wakes.load(), 0);
}

TEST(MessageBoxQueue, ClosingReleasesWaitingThreadsAndLaterBoxesPassBy) {
  Boxes boxes;
  std::thread waiting([&] { boxes.queue.Show(u"first", u"", platform::MessageIcon::kNone); });
  boxes.NextRequest();  // shown, never answered: the window closes first
  boxes.queue.Close();
  waiting.join();
  // After the close no window shows a box: it becomes a console line and returns at once.
  std::thread later([&] { boxes.queue.Show(u"later", u"", platform::MessageIcon::kNone); });
  later.join();
  EXPECT_TRUE(boxes.queue.TakeNew().empty());
}

}  // namespace
}  // namespace ui
