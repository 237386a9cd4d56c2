// windows.h comes first: the shell headers build on it.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop_icon.h"
#include "platform/program.h"

namespace platform {
namespace {

// Asks the shell for the user's desktop folder, creating it if needed (TRUE). The result is not
// checked, so on failure the buffer stays zeroed and the path is empty.
std::filesystem::path Desktop() {
  wchar_t folder[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, folder, CSIDL_DESKTOPDIRECTORY, TRUE);
  return folder;
}

TEST(CreateDesktopIcon, WritesAShellLinkOnTheDesktop) {
  const std::filesystem::path link = Desktop() / L"Zentora Test \u00EEle.lnk";
  // Removing the link first keeps a link left by an earlier run from satisfying the exists check.
  std::filesystem::remove(link);
  CreateDesktopIcon(ProgramPath(), u"Zentora Test \u00EEle", ProgramFolder(), u"Play Zentora");
  ASSERT_TRUE(std::filesystem::exists(link));
  EXPECT_GT(std::filesystem::file_size(link), 0u);
  std::filesystem::remove(link);
}

TEST(CreateDesktopIcon, AnEmptyNameWritesNothing) {
  // An empty name would give a link named just ".lnk", so its absence shows that nothing was
  // written.
  const std::filesystem::path link = Desktop() / L".lnk";
  CreateDesktopIcon(ProgramPath(), u"", ProgramFolder(), u"Play Zentora");
  EXPECT_FALSE(std::filesystem::exists(link));
}

}  // namespace
}  // namespace platform
