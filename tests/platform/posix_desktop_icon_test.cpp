#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/desktop_icon.h"
#include "platform/exception.h"
#include "testkit/temp_folder.h"

namespace platform {
namespace {

// Points the XDG desktop folder at a temporary folder for the scope.
class DesktopFolder {
 public:
  DesktopFolder() { setenv("XDG_DESKTOP_DIR", folder_.Path().c_str(), 1); }
  ~DesktopFolder() { unsetenv("XDG_DESKTOP_DIR"); }
  std::filesystem::path operator/(const std::string& name) const { return folder_.Path() / name; }
  bool Empty() const { return std::filesystem::is_empty(folder_.Path()); }

 private:
  testing_support::TempFolder folder_;
};

std::string Content(const std::filesystem::path& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

TEST(CreateDesktopIcon, WritesAnExecutableDesktopLauncher) {
  const DesktopFolder desktop;
  CreateDesktopIcon(u"/opt/games/Zentora $1/launcher \"x\"", u"Zentora \u00EEle",
                    u"/opt/games/Zentora $1/", u"Play Zentora");
  const auto path = desktop / "Zentora \xC3\xAEle.desktop";
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Content(path),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Zentora \xC3\xAEle\n"
            "Comment=Play Zentora\n"
            "Exec=\"/opt/games/Zentora \\\\$1/launcher \\\\\"x\\\\\"\"\n"
            "Path=/opt/games/Zentora $1/\nTerminal=false\n");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR) << "desktops start only executable launchers";

  CreateDesktopIcon(u"/other", u"Zentora \u00EEle", u"/", u"Again");
  EXPECT_NE(Content(path).find("Exec=\"/other\""), std::string::npos)
      << "overwritten at every start";
}

TEST(CreateDesktopIcon, AnEmptyNameWritesNothing) {
  const DesktopFolder desktop;
  CreateDesktopIcon(u"/opt/launcher", u"", u"/opt/", u"Play Zentora");
  EXPECT_TRUE(desktop.Empty());
}

TEST(CreateDesktopIcon, NeverWritesThroughALink) {
  const DesktopFolder desktop;
  const testing_support::TempFolder elsewhere;
  std::ofstream(elsewhere.Path() / "bashrc") << "the user's own";
  std::filesystem::create_symlink(elsewhere.Path() / "bashrc", desktop / "Zentora.desktop");
  EXPECT_THROW(CreateDesktopIcon(u"/opt/launcher", u"Zentora", u"/opt/", u"Play"), Exception);
  EXPECT_EQ(Content(elsewhere.Path() / "bashrc"), "the user's own");
}

}  // namespace
}  // namespace platform
