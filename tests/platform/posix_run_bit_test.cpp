#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/run_bit.h"
#include "testkit/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

fs::path WriteFileWithMode(const fs::path& path, mode_t mode) {
  std::ofstream(path) << "#!/bin/sh\n";
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  return path;
}

TEST(GiveRunBit, EveryClassThatMayReadMayRunAndNoOtherBitChanges) {
  const struct {
    mode_t before;
    mode_t after;
  } kCases[] = {
      {0644, 0755}, {0600, 0700},   {0640, 0750},   {0604, 0705},   {0755, 0755},
      {0744, 0755}, {01644, 01755}, {04644, 04755}, {02750, 02750},
  };
  const testing_support::TempFolder folder;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.before);
    const fs::path file = WriteFileWithMode(folder.Path() / "game", c.before);
    EXPECT_TRUE(GiveRunBit(folder.Text(), u"game"));
    EXPECT_EQ(ModeOf(file), c.after);
    fs::remove(file);
  }
}

TEST(GiveRunBit, NeverFollowsALinkAndLeavesAnythingButARegularFileAlone) {
  const testing_support::TempFolder folder;
  const testing_support::TempFolder outside;
  const fs::path target = WriteFileWithMode(outside.Path() / "game", 04644);
  fs::create_symlink(target, folder.Path() / "game");
  fs::create_directory(folder.Path() / "folder");
  ASSERT_EQ(::mkfifo((folder.Path() / "fifo").c_str(), 0644), 0);
  // A link on the way: bin leads out of the game folder, to a file named as the game.
  fs::create_directory_symlink(outside.Path(), folder.Path() / "bin");
  for (const char16_t* name : {u"game", u"folder", u"fifo", u"missing", u"bin\\game"}) {
    SCOPED_TRACE(fs::path(name).string());
    EXPECT_FALSE(GiveRunBit(folder.Text(), name));
  }
  EXPECT_EQ(ModeOf(target), 04644) << "the link's target is not the launcher's to change";
  EXPECT_EQ(ModeOf(folder.Path() / "fifo"), 0644);
}

TEST(GiveRunBit, TakesTheFileListsBackslashes) {
  const testing_support::TempFolder folder;
  fs::create_directory(folder.Path() / "bin");
  const fs::path file = WriteFileWithMode(folder.Path() / "bin" / "game", 0644);
  EXPECT_TRUE(GiveRunBit(folder.Text(), u"bin\\game"));
  EXPECT_EQ(ModeOf(file), 0755);
}

// Another process swaps the game's bin folder for a link out of the game folder and back, as fast
// as it can, while the run bit is given again and again: whichever bin the walk meets, the file
// outside keeps its mode, its set-uid bit included.
TEST(GiveRunBit, ALinkSwappedInOnTheWayIsNeverFollowed) {
  const testing_support::TempFolder folder;
  const testing_support::TempFolder outside;
  fs::create_directory(folder.Path() / "bin");
  WriteFileWithMode(folder.Path() / "bin" / "game", 0644);
  const fs::path target = WriteFileWithMode(outside.Path() / "game", 04644);
  // The real bin, whatever its name at the moment.
  const int real = ::open((folder.Path() / "bin").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(real, 0);
  fs::create_directory_symlink(outside.Path(), folder.Path() / "swap");
  const std::string bin = (folder.Path() / "bin").string();
  const std::string swap = (folder.Path() / "swap").string();
  const pid_t swapper = ::fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    for (;;) ::renameat2(AT_FDCWD, bin.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
  }
  int given = 0;
  for (int i = 0; i < 20000; ++i) {
    if (GiveRunBit(folder.Text(), u"bin\\game")) ++given;
    EXPECT_EQ(::fchmodat(real, "game", 0644, 0), 0);
  }
  ::kill(swapper, SIGKILL);
  ::waitpid(swapper, nullptr, 0);
  ::close(real);
  EXPECT_EQ(ModeOf(target), 04644);
  EXPECT_GT(given, 0) << "the real folder was met too";
}

}  // namespace
}  // namespace platform
