#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop_icon.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/text.h"
#include "skin/png_image.h"
#include "testkit/temp_folder.h"

namespace platform {
namespace {

// Points the XDG desktop and data folders at temporary folders for the scope.
class DesktopFolder {
 public:
  DesktopFolder() {
    setenv("XDG_DESKTOP_DIR", folder_.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
  }
  ~DesktopFolder() {
    unsetenv("XDG_DESKTOP_DIR");
    unsetenv("XDG_DATA_HOME");
  }
  std::filesystem::path operator/(const std::string& name) const { return folder_.Path() / name; }
  bool Empty() const { return std::filesystem::is_empty(folder_.Path()); }
  // Where the shortcut's icon goes: the icon theme's folder of the user's data.
  std::filesystem::path Icon(const std::string& name) const {
    return data_.Path() / "icons/hicolor/256x256/apps" / (name + ".png");
  }

 private:
  testing_support::TempFolder folder_;
  testing_support::TempFolder data_;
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
            "Path=/opt/games/Zentora $1/\nIcon=" +
                desktop.Icon("Zentora \xC3\xAEle").string() + "\nTerminal=false\n");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR) << "desktops start only executable launchers";

  CreateDesktopIcon(u"/other", u"Zentora \u00EEle", u"/", u"Again");
  EXPECT_NE(Content(path).find("Exec=\"/other\""), std::string::npos)
      << "overwritten at every start";
}

// The largest picture of the program's icon file (the launcher's, built into the tests).
TEST(CreateDesktopIcon, InstallsTheProgramsIcon) {
  const DesktopFolder desktop;
  CreateDesktopIcon(u"/opt/launcher", u"Zentora", u"/opt/", u"Play Zentora");
  const auto bytes = ReadWholeFile(Utf16FromUtf8(desktop.Icon("Zentora").string()));
  ASSERT_TRUE(bytes);
  skin::PngImage icon;
  icon.LoadFromStream(*bytes);
  EXPECT_EQ(icon.Width(), 256);
  EXPECT_EQ(icon.Height(), 256);
}

// The desktop's own reading of the entry (GLib's, through gio) starts the program in its folder,
// also where the path needs quoting.
TEST(CreateDesktopIcon, TheShortcutStartsTheProgram) {
  if (std::system("command -v gio >/dev/null") != 0) GTEST_SKIP() << "no gio to open the entry";
  const DesktopFolder desktop;
  const testing_support::TempFolder games;
  const std::filesystem::path folder = games.Path() / "Zentora $1 `x`";
  std::filesystem::create_directories(folder);
  const std::filesystem::path program = folder / "launcher \"x\"";
  std::ofstream(program) << "#!/bin/sh\npwd > started\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  CreateDesktopIcon(Utf16FromUtf8(program.string()), u"Zentora",
                    Utf16FromUtf8(folder.string() + "/"), u"Play Zentora");
  const std::string open = "gio launch '" + (desktop / "Zentora.desktop").string() + "'";
  ASSERT_EQ(std::system(open.c_str()), 0);
  // gio returns once the program is started; it writes its mark soon after.
  for (int i = 0; i < 600 && !std::filesystem::exists(folder / "started"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(Content(folder / "started"), folder.string() + "\n");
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

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

std::size_t Count(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

// Each file gets its mode whole, whatever the user's umask, and nothing else stays behind.
TEST(CreateDesktopIcon, TheShortcutAndItsIconGetTheirModesAndNoTemporaryStays) {
  const DesktopFolder desktop;
  const mode_t umask = ::umask(077);
  CreateDesktopIcon(u"/opt/launcher", u"Zentora", u"/opt/", u"Play Zentora");
  CreateDesktopIcon(u"/opt/launcher", u"Zentora", u"/opt/", u"Play Zentora");
  ::umask(umask);
  EXPECT_EQ(ModeOf(desktop / "Zentora.desktop"), 0755);
  EXPECT_EQ(ModeOf(desktop.Icon("Zentora")), 0644);
  EXPECT_EQ(Count(desktop / ""), 1u);
  EXPECT_EQ(Count(desktop.Icon("Zentora").parent_path()), 1u);
}

// Another process puts a link to the user's private files at the shortcut's and the icon's names,
// again and again, while the shortcut is written: a link met at the start is refused, one that
// comes later is replaced; neither is ever followed.
TEST(CreateDesktopIcon, ALinkSwappedInMeanwhileIsNeverFollowed) {
  const DesktopFolder desktop;
  const testing_support::TempFolder elsewhere;
  const std::filesystem::path secret = elsewhere.Path() / "secret";
  std::ofstream(secret) << "the user's own";
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  CreateDesktopIcon(u"/opt/launcher", u"Zentora", u"/opt/", u"Play");  // the icon's folder
  const std::string names[] = {(desktop / "Zentora.desktop").string(),
                               desktop.Icon("Zentora").string()};
  const std::string planted = (elsewhere.Path() / "planted").string();
  const pid_t planter = ::fork();
  ASSERT_GE(planter, 0);
  if (planter == 0) {
    for (;;) {
      for (const std::string& name : names) {
        ::unlink(planted.c_str());
        if (::symlink(secret.c_str(), planted.c_str()) != 0) continue;
        ::rename(planted.c_str(), name.c_str());
      }
    }
  }
  for (int i = 0; i < 500; ++i) {
    try {
      CreateDesktopIcon(u"/opt/launcher", u"Zentora", u"/opt/", u"Play");
    } catch (const Exception&) {
      // a link met before the write: refused
    }
  }
  ::kill(planter, SIGKILL);
  ::waitpid(planter, nullptr, 0);
  EXPECT_EQ(Content(secret), "the user's own");
  EXPECT_EQ(ModeOf(secret), 0600);
}

}  // namespace
}  // namespace platform
