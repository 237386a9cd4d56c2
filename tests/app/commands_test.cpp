// The user's commands: the launch token and Start, a full check, Close, minimise and the links.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/launch_token.h"
#include "platform/perf_counter.h"
#include "platform/text.h"
#include "testkit/file_helpers.h"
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

// The kit's test game (a script on POSIX, a program on Windows) as "Game Folder/game one.exe" of
// the window's folder. It writes what it was given into game-run.txt beside itself.
std::filesystem::path PlaceTestGame(const std::filesystem::path& folder) {
  const std::filesystem::path game = folder / "Game Folder" / "game one.exe";
  std::filesystem::create_directories(game.parent_path());
  std::filesystem::copy_file(LAUNCHER_TEST_GAME, game);
  std::filesystem::permissions(game, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  return game;
}

// The game's record once it is whole; what there is when the game has not written it in a minute
// (a bound on waiting for another process, not a check of its speed).
std::string GameRecord(const std::filesystem::path& game) {
  const std::filesystem::path record = game.parent_path() / "game-run.txt";
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::string text;
  while (std::chrono::steady_clock::now() < end) {
    text = testing_support::ReadFile(record);
    if (text.find("\ntoken=") != std::string::npos && text.ends_with('\n')) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return text;
}

// The value of the record's line "KEY=VALUE".
std::string Field(const std::string& record, const std::string& key) {
  const std::size_t start = record.find(key + "=");
  if (start == std::string::npos) return {};
  const std::size_t value = start + key.size() + 1;
  return record.substr(value, record.find('\n', value) - value);
}

TEST_F(CommandsTest, StartSetsTheTokenStartsTheGameQuotedAndClosesTheWindow) {
  const std::filesystem::path game = PlaceTestGame(window.folder.Path());
  const std::uint32_t before = platform::TickCount();
  window.Fg().StartBtnClick();
  const std::uint32_t after = platform::TickCount();
  EXPECT_TRUE(window.system.mainClosed);
  EXPECT_EQ(window.boxes.Boxes().size(), 1u);  // only the failed list fetch's box

  const std::string record = GameRecord(game);
  const std::u16string path = window.folder.Text() + u"Game Folder/game one.exe";
  EXPECT_EQ(Field(record, "command"), "\"" + platform::Utf8FromUtf16(path) + "\"");
  const std::string token = Field(record, "token");
  ASSERT_EQ(token.size(), 24u) << record;
  const std::u16string token16(token.begin(), token.end());
  const std::uint32_t tick = Piece(token16, 0) ^ Piece(token16, 1);
  EXPECT_LE(tick - before, after - before) << "the tick count read at the click";
}

// A game that cannot start leaves the window open, with the system's reason in a box that names
// the game; once the game is there, Start runs it.
TEST_F(CommandsTest, StartSaysWhyTheGameCannotStartAndKeepsTheWindow) {
  const std::filesystem::path game = window.folder.Path() / "Game Folder" / "game one.exe";
  const std::u16string path = window.folder.Text() + u"Game Folder/game one.exe";
  const struct {
    const char* what;
    const char* content;  // nothing: no file
  } kCases[] = {
      {"missing", nullptr},
      {"not a program: a text without an interpreter line", "not a program\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(game);
    if (c.content) {
      testing_support::WriteFile(game, c.content);
      std::filesystem::permissions(game, std::filesystem::perms::owner_exec,
                                   std::filesystem::perm_options::add);
    }
    const std::size_t before = window.boxes.Boxes().size();
    window.Fg().StartBtnClick();
    EXPECT_FALSE(window.system.mainClosed);
    ASSERT_EQ(window.boxes.Boxes().size(), before + 1);
    const testing_support::RecordedMessageBox box = window.boxes.Boxes().back();
    const std::u16string named = u"The game \"" + path + u"\" cannot be started: ";
    EXPECT_EQ(box.text.substr(0, named.size()), named);
    EXPECT_GT(box.text.size(), named.size()) << "and the system's reason";
    EXPECT_EQ(box.caption, u"Error");
    EXPECT_EQ(box.icon, platform::MessageIcon::kError);
  }
  std::filesystem::remove(game);
  PlaceTestGame(window.folder.Path());
  window.Fg().StartBtnClick();
  EXPECT_TRUE(window.system.mainClosed);
  EXPECT_EQ(Field(GameRecord(game), "command"), "\"" + platform::Utf8FromUtf16(path) + "\"");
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
