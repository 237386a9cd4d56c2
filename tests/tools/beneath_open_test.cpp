/*
 * Checks that both ways of opening a name beneath a folder descriptor stay inside that folder. The
 * folder holds a nested file, a link that stays inside, a link that leads out, a link to its
 * parent, a climb through "..", a FIFO and a missing name.
 */
#include "tools/patch-server/beneath_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "testkit/file_helpers.h"
#include "testkit/temp_folder.h"

namespace patch_server {
namespace {

namespace fs = std::filesystem;

// Both ways of opening beneath a folder, on one folder with links in and out of it.
TEST(BeneathOpen, NeverLeavesTheFolder) {
  const testing_support::TempFolder temp;
  const fs::path root = temp.Path() / "root";
  testing_support::WriteFile(root / "a" / "file.bz2", "inside");
  testing_support::WriteFile(temp.Path() / "outside.bz2", "outside");
  fs::create_symlink("a/file.bz2", root / "inside-link.bz2");
  fs::create_symlink(temp.Path() / "outside.bz2", root / "outside-link.bz2");
  fs::create_directory_symlink(temp.Path(), root / "up");
  mkfifo((root / "fifo.bz2").c_str(), 0600);
  // Every case opens relative to this descriptor; O_DIRECTORY makes the open fail unless root is a
  // folder.
  const FileDescriptor folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct Case {
    const char* name;
    bool opensWithOpenat2;
    bool opensByComponents;  // no link is followed at all
  };
  const Case kCases[] = {
      {"a/file.bz2", true, true},
      {"inside-link.bz2", true, false},
      {"outside-link.bz2", false, false},
      {"up/outside.bz2", false, false},
      {"a/../../outside.bz2", false, false},
      {"fifo.bz2", true, true},
      {"missing.bz2", false, false},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.name);
    // openat2 may follow a link that stays inside the folder; the walk by components refuses every
    // link.
    EXPECT_EQ(OpenBeneath(folder.Get(), row.name).IsOpen(), row.opensWithOpenat2);
    EXPECT_EQ(OpenBeneathByComponents(folder.Get(), row.name).IsOpen(), row.opensByComponents);
  }
}

}  // namespace
}  // namespace patch_server
