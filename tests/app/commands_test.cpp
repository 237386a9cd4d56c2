// The user's commands: the launch token and Start, a full check, Close, minimise and the links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/launch_token.h"
#include "tests/app/window_fixture.h"

namespace app {
namespace {

using testing::WindowFixture;

std::uint32_t Piece(std::u16string_view token, int index) {
  const std::string digits(token.begin() + index * 8, token.begin() + index * 8 + 8);
  return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
}

TEST(LaunchToken, ThreePiecesOfEightUpperCaseDigits) {
  const struct {
    std::uint32_t tick, r1, r2;
    std::u16string_view token;
  } cases[] = {
      {0, 0, 0, u"000000000000000000000000"},
      {0x1, 0xA, 0xB, u"0000000A0000000B0000000B"},
      {0xDEADBEEF, 0x7FFFFFFE, 0x12345678, u"7FFFFFFEA152411112345678"},
      {0xFFFFFFFF, 0x00ABCDEF, 0x0, u"00ABCDEFFF54321000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(LaunchToken(c.tick, c.r1, c.r2), c.token);
}

TEST(LaunchToken, TheFirstTwoPiecesXorToTheTickAndDrawsStayInRange) {
  TokenRandom random(7);
  for (std::uint32_t tick : {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 123456789u}) {
    const std::uint32_t r1 = random.Next();
    const std::uint32_t r2 = random.Next();
    EXPECT_LE(r1, 0x7FFFFFFEu);
    EXPECT_LE(r2, 0x7FFFFFFEu);
    const std::u16string token = LaunchToken(tick, r1, r2);
    ASSERT_EQ(token.size(), 24u);
    EXPECT_EQ(Piece(token, 0) ^ Piece(token, 1), tick);
    EXPECT_EQ(Piece(token, 2), r2);
  }
}

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Create();
    window.FinishRun();
  }
  WindowFixture window;
};

TEST_F(CommandsTest, StartSetsTheTokenStartsTheGameQuotedAndClosesTheWindow) {
  window.system.tickCount = 0xCAFE1234;
  window.Fg().StartBtnClick();
  const std::u16string token = window.system.environment.at(u"__voskUpdater__");
  ASSERT_EQ(token.size(), 24u);
  EXPECT_EQ(Piece(token, 0) ^ Piece(token, 1), 0xCAFE1234u);
  const std::u16string game = window.folder.Text() + u"Game Folder/game one.exe";
  ASSERT_EQ(window.system.started.size(), 1u);
  EXPECT_EQ(window.system.started[0].applicationName, game);
  EXPECT_EQ(window.system.started[0].commandLine, u"\"" + game + u"\"");
  EXPECT_TRUE(window.system.mainClosed);
  EXPECT_TRUE(window.boxes.Boxes().size() == 1);  // only the failed list fetch's box
}

TEST_F(CommandsTest, StartClosesTheWindowSilentlyWhenTheGameCannotStart) {
  window.system.startFails = true;
  window.Fg().StartBtnClick();
  EXPECT_TRUE(window.system.mainClosed);
  EXPECT_EQ(window.boxes.Boxes().size(), 1u);
}

TEST_F(CommandsTest, TheFullCheckRunDiffersFromTheStartRunOnlyInFullCheck) {
  const engine::DownloadSettings first = window.Fg().RunSettings(false);
  window.Fg().FullCheckBtnClick();
  ASSERT_NE(window.Fg().UpdateRun, nullptr);
  const engine::DownloadSettings& full = window.Fg().UpdateRun->settings;
  EXPECT_TRUE(full.fullCheck);
  EXPECT_FALSE(first.fullCheck);
  EXPECT_EQ(full.baseAddress, first.baseAddress);
  EXPECT_EQ(full.gameExePath, first.gameExePath);
  EXPECT_EQ(full.statusLabel, first.statusLabel);
  EXPECT_EQ(full.downloadLabel, first.downloadLabel);
  EXPECT_EQ(full.speedLabel, first.speedLabel);
  EXPECT_EQ(full.fileBar, first.fileBar);
  EXPECT_EQ(full.totalBar, first.totalBar);
  EXPECT_EQ(full.startButton, first.startButton);
  EXPECT_EQ(full.checkButton, first.checkButton);
  EXPECT_EQ(full.texts, first.texts);
  EXPECT_FALSE(full.skipPeerCheck);
  EXPECT_FALSE(full.skipHostCheck);
  EXPECT_EQ(full.uiThread, first.uiThread);
  EXPECT_EQ(full.process, first.process);
  EXPECT_EQ(full.taskbar, first.taskbar);
  EXPECT_EQ(full.programFolder, first.programFolder);
  EXPECT_EQ(full.executablePath, first.executablePath);
  window.FinishRun();
  EXPECT_EQ(window.boxes.Boxes().size(), 2u);  // each run's failed list fetch
}

TEST_F(CommandsTest, CloseEndsTheProcessWithZeroAndMinimiseMinimises) {
  try {
    window.Fg().CloseBtnClick();
  } catch (const ui::ProcessExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  window.Fg().MinBtnClick();
  EXPECT_EQ(window.system.minimised, 1);
}

TEST_F(CommandsTest, TheLinkButtonsOpenTheirTargetsThroughAClick) {
  const struct {
    const char16_t* button;
    std::u16string_view url;
  } cases[] = {
      {u"WebsiteBtn", u"https://zentora.test/"},
      {u"AccountBtn", u"https://zentora.test/Registration"},
      {u"DiscordBtn", u"https://discord.test/invite"},
  };
  for (const auto& c : cases) {
    const skin::Rect b = window.Fg().Button(c.button).Bounds();
    const ui::Point inside{static_cast<int>(b.left) + 2, static_cast<int>(b.top) + 2};
    window.Fg().OnMouseMove(inside);
    window.Fg().OnMouseDown(ui::MouseButton::kLeft, inside);
    window.Fg().OnMouseUp(ui::MouseButton::kLeft, inside);
    ASSERT_FALSE(window.system.opened.empty());
    EXPECT_EQ(window.system.opened.back(), c.url);
  }
  EXPECT_EQ(window.system.opened.size(), 3u);
  // The hidden, disabled buttons are reached only through their handlers.
  window.Fg().FbBtnClick();
  window.Fg().ForumBtnClick();
  EXPECT_EQ(window.system.opened[3], u"https://facebook.test/zentora");
  EXPECT_EQ(window.system.opened[4], u"");
}

}  // namespace
}  // namespace app
