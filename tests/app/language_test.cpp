// Languages: the block read from the string table, the status rendered again on a switch, the
// label fonts, the progress captions and the two buttons' pictures.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/language_block.h"
#include "engine/text_ids.h"
#include "tests/app/window_fixture.h"

namespace app {
namespace {

using testing::PackImage;
using testing::WindowFixture;

constexpr std::u16string_view kFontLabels[] = {u"lblStatus", u"downloadStatus", u"speedStatus",
                                               u"totalProgress", u"fileProgress"};

TEST(LanguageBlock, TextsWithAndWithoutAPlaceForTheArgument) {
  const struct {
    std::u16string_view text, argument, shown;
  } cases[] = {
      {u"Downloading ", u"data/a b.bin", u"Downloading data/a b.bin"},
      {u"Pobieranie %s", u"data/a.bin", u"Pobieranie data/a.bin"},
      {u"%s: pobieranie", u"x", u"x: pobieranie"},
      {u"Downloading ", u"", u"Downloading "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextWithArgument(c.text, c.argument), c.shown);
    EXPECT_EQ(ArgumentOf(c.shown, c.text), c.argument);
  }
  EXPECT_EQ(ArgumentOf(u"Something else", u"Downloading "), u"");
  EXPECT_EQ(ArgumentOf(u"Pobieranie", u"Pobieranie %s!"), u"");
}

// The window renders again what the run recorded: each text alone or with its argument; Tag 0
// records no status.
TEST(LanguageBlock, AStatusTagDecodesToWhatTheRunRecorded) {
  EXPECT_EQ(engine::DecodeStatus(0), std::nullopt);
  for (std::int32_t number = 1; number < engine::kTextsPerBlock; ++number) {
    const auto id = static_cast<engine::TextId>(number);
    EXPECT_EQ(engine::DecodeStatus(engine::StatusCode(id)), (engine::TaggedStatus{id, false}));
    EXPECT_EQ(engine::DecodeStatus(engine::StatusCodeWithArgument(id)),
              (engine::TaggedStatus{id, true}));
  }
}

TEST(LanguageBlock, FontPairParts) {
  EXPECT_EQ(FontResourceName(u"Caladea|Caladea Bold"), u"Caladea");
  EXPECT_EQ(FaceName(u"Caladea|Caladea Bold"), u"Caladea Bold");
  EXPECT_EQ(FontResourceName(u"Caladea"), u"");
  EXPECT_EQ(FaceName(u"Caladea"), u"Caladea");
  EXPECT_EQ(FaceName(u"a|b|c"), u"b|c");
}

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { window.Create(); }
  void TearDown() override { window.FinishRun(); }
  ui::TLabel& Status() { return window.Fg().Label(u"lblStatus"); }
  WindowFixture window;
};

TEST_F(LanguageTest, AtStartTheStatusShowsTextOneAndTheLabelsTakeTheFace) {
  // The run changes the caption only through its posts, none of which has been served yet.
  EXPECT_EQ(Status().Caption(), u"Checking files, please wait...");
  for (const auto name : kFontLabels) EXPECT_EQ(window.Fg().Label(name).Font().face, u"Caladea");
  EXPECT_EQ(window.Fg().Label(u"fileProgress").Caption(), u"File Progress");
  EXPECT_EQ(window.Fg().Label(u"totalProgress").Caption(), u"Total Progress");
  EXPECT_EQ(window.Fg().LangStrings.Shared()->size(), 18u);
}

TEST_F(LanguageTest, ANegativeStatusShowsItsTextFollowedByTheArgument) {
  window.FinishRun();
  Status().SetTag(-4);
  window.Fg().LoadLanguage(u"data\\file.bin");
  EXPECT_EQ(Status().Caption(), u"Downloading data\\file.bin");
}

TEST_F(LanguageTest, ClickingTheCurrentLanguageChangesNothing) {
  window.FinishRun();
  Status().SetCaption(u"kept");
  window.Fg().engBtnClick();
  EXPECT_EQ(Status().Caption(), u"kept");
  EXPECT_EQ(window.Fg().LangBase, 0);
}

TEST_F(LanguageTest, ASwitchCarriesTheArgumentIntoTheOtherBlockAndBack) {
  window.FinishRun();
  Status().SetTag(-4);
  window.Fg().LoadLanguage(u"Game Folder/a.pak");
  window.Fg().secondlangBtnClick();
  EXPECT_EQ(window.Fg().LangBase, 100);
  EXPECT_EQ(Status().Caption(), u"Pobieranie Game Folder/a.pak");
  EXPECT_EQ(window.Fg().Label(u"fileProgress").Caption(), u"Post\u0119p pliku");
  EXPECT_EQ((*window.Fg().LangStrings.Shared())[4], u"Pobieranie %s");
  window.Fg().engBtnClick();
  EXPECT_EQ(Status().Caption(), u"Downloading Game Folder/a.pak");
}

TEST_F(LanguageTest, WithTagZeroASwitchKeepsStatusAndFontsButChangesCaptionsAndPictures) {
  window.FinishRun();
  Status().SetTag(0);
  Status().SetCaption(u"as the run left it");
  window.Table()[100] = u"Caladea|Other Face";
  window.Fg().secondlangBtnClick();
  EXPECT_EQ(Status().Caption(), u"as the run left it");
  for (const auto name : kFontLabels) EXPECT_EQ(window.Fg().Label(name).Font().face, u"Caladea");
  EXPECT_EQ(window.Fg().Label(u"totalProgress").Caption(), u"Post\u0119p ca\u0142o\u015Bci");
  // Both buttons are enabled once the run has ended: they show their new up pictures.
  EXPECT_EQ(*window.Fg().Button(u"FullCheckBtn").Button().UpPict().Png(), PackImage(151));
  EXPECT_EQ(*window.Fg().Button(u"FullCheckBtn").Button().DisPict().Png(), PackImage(150));
  EXPECT_EQ(*window.Fg().Button(u"StartBtn").Button().OverPict().Png(), PackImage(155));
}

TEST_F(LanguageTest, AStripStateKeepsItsCutFramesAfterASwitchASingleFrameStateDoesNot) {
  skin::TImgBtn& start = window.Fg().Button(u"StartBtn").Button();
  skin::TImgBtn& check = window.Fg().Button(u"FullCheckBtn").Button();
  start.OnTimer();  // the first tick, while disabled at the window's size, cuts the strips
  check.OnTimer();
  const std::vector<skin::Picture> cut = start.Frames(skin::TImgBtnState::stUp);
  ASSERT_EQ(cut.size(), 60u);
  window.FinishRun();
  ASSERT_TRUE(start.Enabled());
  window.Fg().secondlangBtnClick();
  start.OnTimer();
  check.OnTimer();
  ASSERT_EQ(start.Frames(skin::TImgBtnState::stUp).size(), 60u);
  const std::uint32_t shownIndex = (start.FrameIndex() + 59) % 60;
  EXPECT_TRUE(start.Shown().SameAs(cut[shownIndex]));
  EXPECT_EQ(*check.Shown().Png(), PackImage(151));
}

TEST(LanguageGap, ABlockEndsAtItsFirstEmptyText) {
  auto table = testing::TwoBlocks();
  table.erase(5);
  WindowFixture window(table);
  window.Create();
  EXPECT_EQ(window.Fg().LangStrings.Shared()->size(), 5u);
  // Text 11 is then missing: the creation handler stops with the list's index error.
  const auto boxes = window.boxes.Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, u"List index out of bounds (11).");
  EXPECT_EQ(window.Fg().UpdateRun, nullptr);
}

// A click reaches the window through the guard that the window system calls: the second block's
// missing text 11 is the index error in the standard box, and the window stays and goes on. (The
// shipped layout hides the language buttons; a skin that shows them is clicked here.)
TEST(LanguageGap, AShortSecondBlockIsReportedAtTheClickAndTheWindowStays) {
  auto table = testing::TwoBlocks();
  table.erase(105);
  WindowFixture window(table);
  window.Create();
  window.FinishRun();
  const auto click = [&window](std::u16string_view name) {
    ui::PictureButton& button = window.Fg().Button(name);
    button.Button().SetVisible(true);
    button.SetEnabled(true);
    const skin::Rect bounds = button.Bounds();
    const ui::Point inside{static_cast<int>(bounds.left) + 2, static_cast<int>(bounds.top) + 2};
    ui::WindowEvents& edge = *window.FgWindow().events;
    edge.OnMouseMove(inside);
    edge.OnMouseDown(ui::MouseButton::kLeft, inside);
    edge.OnMouseUp(ui::MouseButton::kLeft, inside);
  };
  const std::size_t before = window.boxes.Boxes().size();
  click(u"secondlangBtn");
  const auto boxes = window.boxes.Boxes();
  ASSERT_EQ(boxes.size(), before + 1);
  EXPECT_EQ(boxes.back(),
            (testing_support::RecordedMessageBox{u"List index out of bounds (11).", u"Zentora",
                                                 platform::MessageIcon::kError}));
  EXPECT_FALSE(window.system.mainClosed);
  EXPECT_FALSE(window.FgWindow().destroyed);
  click(u"engBtn");
  EXPECT_EQ(window.Fg().LangBase, 0);
  EXPECT_EQ(window.Fg().Label(u"fileProgress").Caption(), u"File Progress");
}

// A switch while a run reads the texts on its own thread: the run sees the new block only at its
// next synchronous post, never while it reads (ThreadSanitizer checks the claim).
TEST(LangStringsSwitch, ARunningReaderSeesTheNewBlockAfterItsNextPost) {
  LangStrings texts;
  texts.Replace({u"a0", u"first"}, false);
  ui::WindowUiThread window([] {});
  RunUiThread runUi(window, texts);
  const std::vector<std::u16string>* shared = texts.Shared();
  std::atomic<bool> switched{false};
  std::atomic<bool> done{false};
  std::u16string seenAfter;
  std::u16string last;
  std::thread run([&] {
    // At least one read: under Wine the thread may start only after the switch.
    do {
      last = (*shared)[1];  // the run's read between posts
      runUi.Synchronize([] {});
    } while (!switched.load());
    runUi.Synchronize([] {});
    seenAfter = (*shared)[1];
    done.store(true);
  });
  for (int served = 0; served < 50; ++served) {
    window.Drain();
    if (served == 10) texts.Replace({u"b0", u"second"}, true);
    std::this_thread::yield();
  }
  switched.store(true);
  while (!done.load()) {
    window.Drain();
    std::this_thread::yield();
  }
  run.join();
  EXPECT_TRUE(last == u"first" || last == u"second");
  EXPECT_EQ(seenAfter, u"second");
  EXPECT_EQ(texts.Current()[1], u"second");
}

}  // namespace
}  // namespace app
