#include <gtest/gtest.h>
#include <sys/stat.h>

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

std::u16string PathText(const fs::path& path) {
  return path.u16string();
}

TEST(GiveRunBit, EveryClassThatMayReadMayRun) {
  const struct {
    mode_t before;
    mode_t after;
  } kCases[] = {
      {0644, 0755}, {0600, 0700}, {0640, 0750},  {0604, 0705},
      {0755, 0755}, {0744, 0755}, {06644, 0755},  // set-id bits never survive
  };
  const testing_support::TempFolder folder;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.before);
    const fs::path file = WriteFileWithMode(folder.Path() / "game", c.before);
    EXPECT_TRUE(GiveRunBit(PathText(file)));
    EXPECT_EQ(ModeOf(file), c.after);
    fs::remove(file);
  }
}

TEST(GiveRunBit, NeverFollowsALinkAndLeavesAnythingButARegularFileAlone) {
  const testing_support::TempFolder folder;
  const fs::path target = WriteFileWithMode(folder.Path() / "elsewhere", 0644);
  fs::create_symlink(target, folder.Path() / "game");
  fs::create_directory(folder.Path() / "folder");
  ASSERT_EQ(::mkfifo((folder.Path() / "fifo").c_str(), 0644), 0);
  for (const char* name : {"game", "folder", "fifo", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(GiveRunBit(PathText(folder.Path() / name)));
  }
  EXPECT_EQ(ModeOf(target), 0644) << "the link's target is not the launcher's to change";
  EXPECT_EQ(ModeOf(folder.Path() / "fifo"), 0644);
}

TEST(GiveRunBit, TakesTheFileListsBackslashes) {
  const testing_support::TempFolder folder;
  fs::create_directory(folder.Path() / "bin");
  const fs::path file = WriteFileWithMode(folder.Path() / "bin" / "game", 0644);
  EXPECT_TRUE(GiveRunBit(PathText(folder.Path()) + u"/bin\\game"));
  EXPECT_EQ(ModeOf(file), 0755);
}

}  // namespace
}  // namespace platform
