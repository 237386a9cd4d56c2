/*
 * Tests PendingUi, which gathers control changes and writes them out only when Apply is called.
 * The writes go to a RecordingWindow whose log keeps one line per change. They also check
 * TDownloaderThread's view posting its pending changes and its button state. A death test checks
 * that a base address lacking a final slash ends the process.
 */
#include "engine/pending_ui.h"

#include <gtest/gtest.h>

#include "app/language_texts.h"
#include "engine/downloader_thread.h"
#include "platform/console_message_boxes.h"
#include "testkit/temp_folder.h"
#include "tests/support/recording_ui.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

TEST(PendingUi, AppliesInItsFixedOrderAndMirrorsTheOldMaximumOnTheTaskbar) {
  testing_support::RecordingWindow window;
  const PendingTargets targets{&window.file,     &window.total, &window.status,
                               &window.download, &window.speed, &window.taskbar};
  // The total bar's maximum starts at 10, and the log is cleared so that only Apply's writes are
  // compared.
  window.total.SetMax(10);
  window.log.Clear();
  PendingUi pending;
  pending.SetSpeedText(u"1 KB/s")
      .SetTotalMax(500)
      .SetStatusText(u"Downloading a")
      .SetTotalPosition(7)
      .SetDownloadText(u"d")
      .SetFileMax(100)
      .SetFilePosition(3);
  pending.Apply(targets);
  // The order is fixed whatever order the setters ran in. The total position is written before the
  // new maximum, so the taskbar shows 7 of the old maximum 10, not of 500.
  EXPECT_EQ(window.log.Lines(),
            (Lines{"file.position=3", "file.max=100", "total.position=7", "taskbar.value=7/10",
                   "total.max=500", "status.caption=Downloading a", "download.caption=d",
                   "speed.caption=1 KB/s"}));
  window.log.Clear();
  // Apply consumes what was pending, so a second call with no new setters logs nothing.
  pending.Apply(targets);
  EXPECT_TRUE(window.log.Lines().empty()) << "a post with nothing pending changes nothing";
}

TEST(PendingUi, WorksWithoutATaskbar) {
  testing_support::RecordingWindow window;
  PendingUi pending;
  pending.SetTotalPosition(1);
  // A null taskbar target is skipped: only the total position is written.
  pending.Apply(
      {&window.file, &window.total, &window.status, &window.download, &window.speed, nullptr});
  EXPECT_EQ(window.log.Lines(), Lines{"total.position=1"});
}

TEST(TDownloaderThread, PostsRunOnTheUiThreadAndButtonsFollowTheFlag) {
  testing_support::RecordingWindow window;
  const testing_support::TempFolder folder;
  double stored = 0;
  TDownloaderThread run(window.Settings(app::EnglishTexts(), folder.Text()), stored);
  run.view.pending.SetStatusText(run.view.LanguageText(TextId::kDownloadingList));
  // Post applies the pending status text, which is the only change logged before the buttons.
  run.view.Post();
  run.view.buttonsEnabled = true;
  // With buttonsEnabled true, ApplyButtons enables both the start and check buttons.
  run.view.ApplyButtons();
  EXPECT_EQ(window.log.Lines(), (Lines{"status.caption=Downloading updates list", "start.enabled=1",
                                       "check.enabled=1"}));
}

TEST(TDownloaderThreadDeathTest, RefusesAnAddressWithoutAFinalSlash) {
  // In gtest's threadsafe style each death statement runs in a child started afresh, away from the
  // threads the parent has running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Both the empty address and one with no trailing slash must make the constructor exit with code
  // 1. Message boxes go to the console, so EXPECT_EXIT can match the text.
  for (const std::u16string address : {u"", u"http://127.0.0.1:9"}) {
    EXPECT_EXIT(
        {
          platform::ConsoleMessageBoxes console;
          platform::SetMessageBoxPresenter(&console);
          testing_support::RecordingWindow window;
          double stored = 0;
          auto settings = window.Settings(app::EnglishTexts(), u"");
          settings.baseAddress = address;
          TDownloaderThread run(settings, stored);
        },
        testing::ExitedWithCode(1), "Address is not ending with");
  }
}

}  // namespace
}  // namespace engine
