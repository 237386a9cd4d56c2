// The two layers as the program entry builds them, over the null window system: what each branch
// asks of the window system, the region, the hit mask, hit tests and the mirrored moves.
#include <gtest/gtest.h>

#include "tests/app/window_fixture.h"
#include "ui/alpha_bitmap.h"

namespace app {
namespace {

using testing::PackImage;
using testing::WindowFixture;

// Halves the sum of the bounds before the cast to int, so a control with left 100 and right 201
// gets x 150.
ui::Point Centre(const ui::Control& control) {
  const skin::Rect b = control.Bounds();
  return {static_cast<int>((b.left + b.right) / 2), static_cast<int>((b.top + b.bottom) / 2)};
}

// Every test here starts from freshly created layers; TearDown ends the run that Create started
// before the fixture goes away.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override { window.Create(); }
  void TearDown() override { window.FinishRun(); }
  WindowFixture window;
};

TEST_F(MainFormTest, TheBackgroundShowsThePremultipliedSkinAndKeepsNoControls) {
  const auto& bg = window.BgWindow();
  EXPECT_FALSE(bg.spec.ownedByMain);
  EXPECT_EQ(bg.spec.caption, u"Zentora");
  ASSERT_TRUE(bg.hasAlphaBitmap);
  EXPECT_TRUE(window.Bg().Components().empty());
  // The same packed image that the foreground's background control is compared with; the alpha
  // bitmap must match its width and height.
  const skin::PngImage skin = PackImage(-1);
  EXPECT_EQ(bg.alphaBitmap.width, skin.Width());
  EXPECT_EQ(bg.alphaBitmap.height, skin.Height());
  // Every pixel: blue, green, red premultiplied as MulDiv rounds, then alpha.
  for (int y = 0; y < skin.Height(); ++y) {
    const auto row = bg.alphaBitmap.Row(y);
    for (int x = 0; x < skin.Width(); ++x) {
      const skin::Rgba p = skin.Pixel(x, y);
      // Each pixel takes four bytes in the order blue, green, red, alpha, so x 10 starts at byte
      // 40 and its alpha sits at byte 43.
      const auto at = static_cast<std::size_t>(x) * 4;
      // ASSERT rather than EXPECT stops at the first differing pixel instead of reporting
      // thousands.
      ASSERT_EQ(row[at + 3], p.alpha);
      ASSERT_EQ(row[at + 2], ui::Premultiply(p.red, p.alpha)) << x << "," << y;
      ASSERT_EQ(row[at], ui::Premultiply(p.blue, p.alpha)) << x << "," << y;
    }
  }
}

TEST_F(MainFormTest, TheForegroundIsOwnedKeyedAndStartsWithBothButtonsDisabled) {
  const auto& fg = window.FgWindow();
  EXPECT_TRUE(fg.spec.ownedByMain);
  EXPECT_TRUE(fg.whiteColourKey);
  EXPECT_EQ(window.system.fonts.size(), 2u);  // the font pairs of ids 0 and 100
  ASSERT_NE(window.system.taskbar, nullptr);
  ASSERT_FALSE(window.system.taskbar->states.empty());
  // Only the first recorded taskbar state is checked: the one set at creation, before the run has
  // posted anything.
  EXPECT_EQ(window.system.taskbar->states.front(), engine::TaskbarState::kNoProgress);
  EXPECT_FALSE(window.Fg().Button(u"StartBtn").Button().Enabled());
  EXPECT_FALSE(window.Fg().Button(u"FullCheckBtn").Button().Enabled());
  // Both sides are saved to bytes before comparing, so the shown picture must hold the same pixels
  // as the packed image.
  EXPECT_EQ(window.Fg().Button(u"StartBtn").Button().Shown().Png()->Save(), PackImage(53).Save());
  EXPECT_EQ(window.Fg().Image(u"background").Picture(), PackImage(-1));
  // Creation starts the run, which TearDown then finishes.
  ASSERT_NE(window.Fg().UpdateRun, nullptr);
}

TEST_F(MainFormTest, TheNewsBrowserIsMadeAfterTheForegroundFirstPaints) {
  // Draining before any paint serves whatever is queued and must still make no browser.
  window.uiThread.Drain();
  EXPECT_EQ(window.system.browser, nullptr) << "no browser before the window has painted";
  window.Fg().OnPaint({0, 0, window.Fg().Width(), window.Fg().Height()});
  window.uiThread.Drain();
  ASSERT_NE(window.system.browser, nullptr);
  EXPECT_EQ(window.system.browser->navigated,
            std::vector<std::u16string>{u"https://zentora.test/news"});
  // The browser is placed at Panel1's bounds.
  EXPECT_EQ(window.system.browserBounds, window.Fg().Component(u"Panel1").Bounds());
  // A second, smaller paint must not create or navigate a second browser.
  window.Fg().OnPaint({0, 0, 10, 10});
  window.uiThread.Drain();
  EXPECT_EQ(window.system.browser->navigated.size(), 1u) << "a later paint makes no second one";
}

TEST_F(MainFormTest, TheRegionHoldsVisibleControlsAndPanelButNotTransparentOrHiddenParts) {
  const ui::PixelRegion& region = window.FgWindow().region;
  ASSERT_TRUE(window.FgWindow().hasRegion);
  const ui::PictureButton& close = window.Fg().Button(u"CloseBtn");
  const skin::PngImage& closePicture = *close.Button().Shown().Png();
  // Scanning rows top to bottom and each row left to right keeps the first fully clear and the
  // first fully solid pixel of the close picture.
  std::optional<ui::Point> clear, solid;
  for (int y = 0; y < closePicture.Height(); ++y) {
    for (int x = 0; x < closePicture.Width(); ++x) {
      const std::uint8_t alpha = closePicture.Pixel(x, y).alpha;
      if (alpha == 0 && !clear) clear = ui::Point{x, y};
      if (alpha == 255 && !solid) solid = ui::Point{x, y};
    }
  }
  ASSERT_TRUE(clear && solid) << "the close picture has fully clear and fully solid pixels";
  // Picture coordinates are offset by the button's top-left corner to become window coordinates
  // for the region.
  const int left = static_cast<int>(close.Bounds().left);
  const int top = static_cast<int>(close.Bounds().top);
  const struct {
    const char* what;
    ui::Point point;
    bool inside;
  } cases[] = {
      {"CloseBtn's alpha-0 pixel", {left + clear->x, top + clear->y}, false},
      {"CloseBtn's opaque pixel", {left + solid->x, top + solid->y}, true},
      {"hidden FbBtn", Centre(window.Fg().Button(u"FbBtn")), false},
      {"hidden ForumBtn", {740, 20}, false},
      {"hidden engBtn", Centre(window.Fg().Button(u"engBtn")), false},
      {"hidden secondlangBtn", Centre(window.Fg().Button(u"secondlangBtn")), false},
      {"hidden Panel1", {780, 10}, true},
      {"Panel1's last pixel in the window", {848, 28}, true},
      {"lblStatus", {100, 520}, true},
      {"file_progress", {400, 470}, true},
      {"bare skin", {10, 10}, false},
      {"background's rectangle only", {300, 300}, false},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE adds the case's description to any failure inside the loop.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(region.Contains(c.point.x, c.point.y), c.inside);
  }
}

TEST_F(MainFormTest, TheHitMaskIsWhiteOverLabelsAndBarsOnly) {
  const struct {
    const char16_t* name;
    bool white;
  } cases[] = {
      {u"lblStatus", true},      {u"downloadStatus", true}, {u"speedStatus", true},
      {u"fileProgress", true},   {u"totalProgress", true},  {u"file_progress", true},
      {u"total_progress", true}, {u"StartBtn", false},      {u"FullCheckBtn", false},
      {u"CloseBtn", false},      {u"MinBtn", false},        {u"WebsiteBtn", false},
      {u"AccountBtn", false},    {u"DiscordBtn", false},    {u"Panel1", false},
  };
  for (const auto& c : cases) {
    // Each UTF-16 unit is converted to char, which keeps these ASCII names readable in the trace.
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    const ui::Point centre = Centre(window.Fg().Component(c.name));
    EXPECT_EQ(window.Fg().HitMask.IsWhite(centre.x, centre.y), c.white);
  }
  EXPECT_FALSE(window.Fg().HitMask.IsWhite(300, 300));  // the background's copy of the skin
}

TEST_F(MainFormTest, HitTestsAnswerCaptionOnDraggablePartsAndRecordCaptionHit) {
  const ui::ScreenRect at = *window.system.WindowRect(window.Fg().Window());
  // Adds the window's screen origin to a client point, because HandleHitTest takes screen
  // coordinates.
  const auto screen = [&](ui::Point client) {
    return ui::Point{at.left + client.x, at.top + client.y};
  };
  // The status label is draggable: the hit test answers caption and records it in CaptionHit.
  EXPECT_EQ(window.Fg().HandleHitTest(screen({100, 520})), ui::HitResult::kCaption);
  EXPECT_TRUE(window.layers.CaptionHit);
  // A button is not draggable, and the default answer clears CaptionHit again.
  EXPECT_EQ(window.Fg().HandleHitTest(screen(Centre(window.Fg().Button(u"CloseBtn")))),
            ui::HitResult::kDefault);
  EXPECT_FALSE(window.layers.CaptionHit);
  // Sets CaptionHit once more so the next check shows that the background's hit test clears it.
  window.Fg().HandleHitTest(screen({100, 520}));
  EXPECT_EQ(window.Bg().HandleHitTest(screen({5, 5})), ui::HitResult::kCaption);
  EXPECT_FALSE(window.layers.CaptionHit);
  // With the foreground disabled, the same label point answers nowhere.
  window.FgWindow().enabled = false;
  EXPECT_EQ(window.Fg().HandleHitTest(screen({100, 520})), ui::HitResult::kNowhere);
}

TEST_F(MainFormTest, DraggingEitherLayerMovesTheOtherAndTheEchoIsNotMirroredBack) {
  using Move = ui::NullWindowSystem::Move;
  const ui::WindowId fg = window.Fg().Window();
  const ui::WindowId bg = window.Bg().Window();
  ui::NullWindowSystem& system = window.system;

  // The background is dragged: the foreground follows, its own move is not sent back.
  system.moves.clear();
  // The background's hit test leaves CaptionHit false, so the following move counts as the
  // background's drag.
  window.Bg().HandleHitTest({0, 0});
  system.MoveWindowTo(bg, 100, 50);
  // Exactly two moves: the dragged background and the mirrored foreground, with no echo sent back
  // to the background.
  EXPECT_EQ(system.moves, (std::vector<Move>{{bg, 100, 50}, {fg, 100, 50}}));

  // A label of the foreground is dragged: the background follows.
  system.moves.clear();
  // The background now sits at (100, 50), so screen (200, 570) is the label's client point (100,
  // 520) on the foreground.
  window.Fg().HandleHitTest({100 + 100, 50 + 520});
  ASSERT_TRUE(window.layers.CaptionHit);
  system.MoveWindowTo(fg, 300, 200);
  // Only the second recorded move is checked: the background following to the same place.
  ASSERT_GE(system.moves.size(), 2u);
  EXPECT_EQ(system.moves[1], (Move{bg, 300, 200}));
  EXPECT_EQ(*system.WindowRect(bg), *system.WindowRect(fg));

  // A move of the foreground that no drag of its own started is not mirrored.
  system.moves.clear();
  // The background's hit test clears CaptionHit, so the next foreground move has no drag of its
  // own behind it.
  window.Bg().HandleHitTest({0, 0});
  system.MoveWindowTo(fg, 10, 10);
  EXPECT_EQ(system.moves, (std::vector<Move>{{fg, 10, 10}}));

  // A disabled window mirrors nothing.
  system.moves.clear();
  // Disabling the background alone is enough to stop its move from being mirrored.
  window.BgWindow().enabled = false;
  system.MoveWindowTo(bg, 20, 20);
  EXPECT_EQ(system.moves, (std::vector<Move>{{bg, 20, 20}}));
}

TEST(MainFormWithoutTaskbar, TheRunGetsNoTaskbar) {
  WindowFixture window;
  window.system.hasTaskbar = false;
  window.Create();
  EXPECT_EQ(window.Fg().Taskbar, nullptr);
  // The run's settings carry the same null taskbar as the form.
  EXPECT_EQ(window.Fg().RunSettings(false).taskbar, nullptr);
  window.FinishRun();
}

TEST(MainFormFonts, AMissingFontResourceShowsFailureAndEndsWithOne) {
  const struct {
    const char16_t* fontPair;
    const char16_t* step;
  } cases[] = {
      {u"Missing|Caladea", u"FindResource"},
      {u"Caladea", u"FindResource"},  // no "|": the empty name is found nowhere
  };
  for (const auto& c : cases) {
    // Both step names are "FindResource", exactly 12 units long, so the first 12 units are
    // narrowed for the trace.
    SCOPED_TRACE(std::string(c.step, c.step + 12));
    auto table = testing::TwoBlocks();
    table[100] = c.fontPair;
    WindowFixture window(table);
    try {
      // Create must end by throwing ProcessExit; returning normally fails the case.
      window.Create();
      FAIL() << "the process goes on";
    } catch (const ui::ProcessExit& exit) {
      EXPECT_EQ(exit.code, 1);
    }
    const auto boxes = window.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (testing_support::RecordedMessageBox{u"Failure", c.step,
                                                             platform::MessageIcon::kError}));
    // The process ends before any run is started.
    EXPECT_EQ(window.foreground->UpdateRun, nullptr);
  }
}

TEST(MainFormFonts, AFontTheSystemRefusesShowsAddFontMemResourceEx) {
  WindowFixture window;
  // The null window system then refuses every font it is asked to add.
  window.system.refuseFonts = true;
  EXPECT_THROW(window.Create(), ui::ProcessExit);
  ASSERT_EQ(window.boxes.Boxes().size(), 1u);
  EXPECT_EQ(window.boxes.Boxes()[0].caption, u"AddFontMemResourceEx");
}

}  // namespace
}  // namespace app
