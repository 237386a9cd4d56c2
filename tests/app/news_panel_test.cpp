// The news panel's three events before and after the first completed page. The browser is the
// null backend's scripted one: there is no HTML engine here.
#include "app/news_panel.h"

#include <gtest/gtest.h>

#include "platform/recording_message_boxes.h"
#include "ui/null_window_system.h"

namespace app {
namespace {

class NewsPanelTest : public ::testing::Test {
 protected:
  // Each test starts from a panel created with these bounds and this news address, before any page
  // has completed.
  void SetUp() override { panel.Create(1, {772, 8, 1524, 29}, u"https://zentora.test/news"); }
  // Dereferences the browser that Create made through the null window system; only valid after
  // SetUp.
  ui::NullNewsBrowser& Browser() { return *system.browser; }
  // Sets the ready state the panel will read, then fires the completion event, so a test chooses
  // whether the page counts as complete.
  void Complete(int readyState) {
    Browser().readyState = readyState;
    system.browserEvents->OnDocumentComplete();
  }

  platform::RecordingMessageBoxes boxes;
  ui::NullWindowSystem system;
  int shown = 0;
  // Declared after system, so the window system it takes is constructed first; the callback counts
  // how often the panel reports itself shown.
  NewsPanel panel{system, [this] { ++shown; }};
};

TEST_F(NewsPanelTest, TheHiddenBrowserLoadsTheNewsPageAtPanel1) {
  EXPECT_EQ(system.browserBounds, (skin::Rect{772, 8, 1524, 29}));
  EXPECT_EQ(Browser().navigated, std::vector<std::u16string>{u"https://zentora.test/news"});
  EXPECT_FALSE(Browser().shown);
  EXPECT_FALSE(panel.PageLoaded());
}

TEST_F(NewsPanelTest, BeforeTheFirstPageNavigationAndNewWindowsGoAhead) {
  bool cancel = false;
  system.browserEvents->OnBeforeNavigate2(u"https://zentora.test/frame", cancel);
  EXPECT_FALSE(cancel);
  system.browserEvents->OnNewWindow2(cancel);
  EXPECT_FALSE(cancel);
  Complete(3);  // interactive, not complete
  EXPECT_FALSE(panel.PageLoaded());
  EXPECT_FALSE(Browser().shown);
  EXPECT_TRUE(system.opened.empty());
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(shown, 0);
}

TEST_F(NewsPanelTest, TheFirstCompletedPageShowsThePanelAndLinksOpenOutside) {
  // The first completion with the complete ready state marks the page loaded, shows the browser,
  // brings it to the front once and calls the callback once.
  Complete(ui::kReadyStateComplete);
  EXPECT_TRUE(panel.PageLoaded());
  EXPECT_TRUE(Browser().shown);
  EXPECT_EQ(Browser().broughtToFront, 1);
  EXPECT_EQ(shown, 1);

  bool cancel = false;
  // From now on, navigation in the panel is cancelled and the address goes to the system's opener
  // instead.
  system.browserEvents->OnBeforeNavigate2(u"https://zentora.test/post/1", cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(system.opened, std::vector<std::u16string>{u"https://zentora.test/post/1"});

  cancel = false;
  // A new window is cancelled too, and the box shows the browser's current location with
  // NewWindow2 as its caption.
  Browser().location = u"https://zentora.test/news";
  system.browserEvents->OnNewWindow2(cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(boxes.Boxes(),
            (std::vector<platform::RecordedMessageBox>{{u"https://zentora.test/news", u"NewWindow2",
                                                        platform::MessageIcon::kInformation}}));
}

TEST(NewsPanelWithoutBrowser, ThePanelStaysHidden) {
  ui::NullWindowSystem system;
  system.hasBrowser = false;
  // A null callback is accepted when no browser can be made.
  NewsPanel panel(system, nullptr);
  panel.Create(1, {0, 0, 10, 10}, u"https://zentora.test/news");
  EXPECT_EQ(panel.Browser(), nullptr);
  // Calling the completion handler directly with no browser leaves the page unloaded.
  panel.OnDocumentComplete();
  EXPECT_FALSE(panel.PageLoaded());
}

}  // namespace
}  // namespace app
