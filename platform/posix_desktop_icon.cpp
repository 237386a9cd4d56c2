#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/desktop_icon.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/icon_file.h"
#include "platform/posix_path.h"

namespace platform {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return (value && *value) ? value : fallback;
}

// The desktop folder as xdg-user-dir tells it: $XDG_DESKTOP_DIR, then the line of user-dirs.dirs,
// then ~/Desktop.
std::string DesktopFolder() {
  const std::string home = EnvOr("HOME", "");
  if (const char* direct = std::getenv("XDG_DESKTOP_DIR"); direct && *direct) return direct;
  std::ifstream dirs(EnvOr("XDG_CONFIG_HOME", home + "/.config") + "/user-dirs.dirs");
  const std::string key = "XDG_DESKTOP_DIR=\"";
  for (std::string line; std::getline(dirs, line);) {
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return value;
  }
  return home + "/Desktop";
}

// A value of a desktop entry key: the escapes of the desktop entry format for string values.
std::string EntryValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The program as the one quoted argument of an Exec key: inside double quotes, ", `, $ and \ take a
// backslash, and % (field codes) is doubled. EntryValue then escapes the backslashes once more.
std::string ExecArgument(std::string_view program) {
  std::string out = "\"";
  for (const char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

// The name pattern of a temporary beside `path`: ".NAME.XXXXXX", hidden, and no desktop takes it
// for a launcher.
std::string TemporaryBeside(const std::string& path) {
  const std::size_t name = path.rfind('/') + 1;
  return path.substr(0, name) + "." + path.substr(name) + ".XXXXXX";
}

// A file written whole into a fresh temporary beside its place, given its final mode through its
// descriptor and only then moved over the place: whatever lies there (a link, a file swapped in by
// another user) is replaced, never opened or followed, and no one sees the file in another mode.
// The temporary (O_EXCL: nothing that already exists is opened) is gone again unless placed.
class PlacedFile {
 public:
  explicit PlacedFile(std::string path)
      : path_(std::move(path)),
        temporary_(TemporaryBeside(path_)),
        descriptor_(::mkostemp(temporary_.data(), O_CLOEXEC)) {}
  PlacedFile(const PlacedFile&) = delete;
  PlacedFile& operator=(const PlacedFile&) = delete;
  ~PlacedFile() {
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    if (!placed_) ::unlink(temporary_.c_str());
  }

  // False when the temporary could not be made (no such folder, say).
  bool IsOpen() const { return descriptor_ >= 0; }

  // Writes `bytes`, gives the file `mode` and moves it over the place; false when a step failed.
  bool Place(std::string_view bytes, mode_t mode) {
    while (!bytes.empty()) {
      const ssize_t done = ::write(descriptor_, bytes.data(), bytes.size());
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    placed_ = ::fchmod(descriptor_, mode) == 0 && ::rename(temporary_.c_str(), path_.c_str()) == 0;
    return placed_;
  }

 private:
  std::string path_;
  std::string temporary_;
  int descriptor_;
  bool placed_ = false;
};

// The largest picture of the program's icon file, installed where the icon theme's users look:
// $XDG_DATA_HOME/icons/hicolor/<side>x<side>/apps/<name>.png. Its path; empty when the program has
// no such picture or it cannot be written.
std::string InstallIcon(const std::string& name) {
  const auto file = ProgramIconFile();
  const std::optional<IconEntry> picture = file ? LargestPng(IconEntries(*file)) : std::nullopt;
  if (!picture) return {};
  const std::string side = std::to_string(picture->width) + "x" + std::to_string(picture->height);
  const std::string home = EnvOr("HOME", "");
  const std::string folder =
      EnvOr("XDG_DATA_HOME", home + "/.local/share") + "/icons/hicolor/" + side + "/apps";
  const std::string path = folder + "/" + name + ".png";
  if (!CreateFolderPath(Utf16FromUtf8(folder))) return {};
  RefuseLink(Utf16FromUtf8(path));
  const std::string_view bytes(reinterpret_cast<const char*>(picture->bytes.data()),
                               picture->bytes.size());
  return PlacedFile(path).Place(bytes, 0644) ? path : std::string();
}

}  // namespace

void CreateDesktopIcon(std::u16string_view target, std::u16string_view name,
                       std::u16string_view workingFolder, std::u16string_view description) {
  if (name.empty()) return;
  const std::string path = DesktopFolder() + "/" + NativePath(name) + ".desktop";
  RefuseLink(Utf16FromUtf8(path));
  PlacedFile file(path);
  if (!file.IsOpen()) return;
  // The icon goes with a shortcut only: no desktop folder, nothing installed.
  const std::string icon = InstallIcon(NativePath(name));
  const std::string entry =
      "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + EntryValue(Utf8FromUtf16(name)) +
      "\nComment=" + EntryValue(Utf8FromUtf16(description)) +
      "\nExec=" + EntryValue(ExecArgument(NativePath(target))) +
      "\nPath=" + EntryValue(NativePath(workingFolder)) +
      (icon.empty() ? "" : "\nIcon=" + EntryValue(icon)) + "\nTerminal=false\n";
  // Desktops start only launchers that are marked executable.
  file.Place(entry, 0755);
}

}  // namespace platform
