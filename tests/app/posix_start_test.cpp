// Start on Linux when the game cannot run: the box carries the system's own reason, and the window
// stays; a folder mounted noexec is one more such reason.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/text.h"
#include "testkit/file_helpers.h"
#include "tests/app/window_fixture.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::WindowFixture;

constexpr const char* kGame = "#!/bin/sh\necho started\n";

// Start with the game at the window's "Game Folder/game one.exe" holding `content` (nothing: no
// file) with `mode`; the box it shows, or the empty text when none came and the window closed.
std::u16string StartsWith(WindowFixture& window, const char* content, fs::perms mode) {
  const fs::path game = window.folder.Path() / "Game Folder" / "game one.exe";
  fs::create_directories(game.parent_path());
  fs::remove(game);
  if (content) {
    testing_support::WriteFile(game, content);
    fs::permissions(game, mode);
  }
  const std::size_t before = window.boxes.Boxes().size();
  window.Fg().StartBtnClick();
  if (window.boxes.Boxes().size() == before) return {};
  EXPECT_FALSE(window.system.mainClosed);
  return window.boxes.Boxes().back().text;
}

std::u16string CannotStart(const WindowFixture& window, const char* reason) {
  return u"The game \"" + window.folder.Text() + u"Game Folder/game one.exe\" cannot be started: " +
         platform::Utf16FromUtf8(reason);
}

TEST(PosixStart, TheBoxCarriesTheSystemsReason) {
  const fs::perms runnable = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
  const struct {
    const char* what;
    const char* content;
    fs::perms mode;
    const char* reason;
  } kCases[] = {
      {"missing", nullptr, fs::perms::none, "No such file or directory"},
      {"without its run bit", kGame, fs::perms::owner_read | fs::perms::owner_write,
       "Permission denied"},
      {"a script without an interpreter line", "echo started\n", runnable, "Exec format error"},
  };
  WindowFixture window;
  window.Create();
  window.FinishRun();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StartsWith(window, c.content, c.mode), CannotStart(window, c.reason));
  }
}

// Runs in a mount namespace of its own, where the temporary folder (and so the window's) is a
// tmpfs mounted noexec: the test below starts this very test there, and only it.
TEST(PosixStart, DISABLED_AGameOnANoexecMountIsNotAllowedToRun) {
  if (std::getenv("LAUNCHER_NOEXEC_TMPDIR") == nullptr) GTEST_SKIP() << "run by the test below";
  WindowFixture window;
  struct statvfs mount {};
  ASSERT_EQ(statvfs(window.folder.Path().c_str(), &mount), 0);
  ASSERT_TRUE(mount.f_flag & ST_NOEXEC);
  window.Create();
  window.FinishRun();
  EXPECT_EQ(StartsWith(window, kGame, fs::perms::owner_all),
            CannotStart(window, "Permission denied"));
}

TEST(PosixStart, OnANoexecMount) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  const testing_support::TempFolder mountPoint;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string command =
      "unshare -rm sh -c 'mount -t tmpfs -o noexec tmpfs \"$0\" && LAUNCHER_NOEXEC_TMPDIR=1 "
      "TMPDIR=\"$0\" exec \"$1\" --gtest_also_run_disabled_tests "
      "--gtest_filter=PosixStart.DISABLED_AGameOnANoexecMountIsNotAllowedToRun' '" +
      mountPoint.Path().string() + "' '" + self + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace app
