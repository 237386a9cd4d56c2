#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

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
  return WriteWholeFile(Utf16FromUtf8(path), picture->bytes) ? path : std::string();
}

}  // namespace

void CreateDesktopIcon(std::u16string_view target, std::u16string_view name,
                       std::u16string_view workingFolder, std::u16string_view description) {
  if (name.empty()) return;
  const std::string path = DesktopFolder() + "/" + NativePath(name) + ".desktop";
  RefuseLink(Utf16FromUtf8(path));
  FileHandle file = CreateAnew(Utf16FromUtf8(path), ShareMode::kRead);
  if (!file.IsOpen()) return;
  // The icon goes with a shortcut only: no desktop folder, nothing installed.
  const std::string icon = InstallIcon(NativePath(name));
  const std::string entry =
      "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + EntryValue(Utf8FromUtf16(name)) +
      "\nComment=" + EntryValue(Utf8FromUtf16(description)) +
      "\nExec=" + EntryValue(ExecArgument(NativePath(target))) +
      "\nPath=" + EntryValue(NativePath(workingFolder)) +
      (icon.empty() ? "" : "\nIcon=" + EntryValue(icon)) + "\nTerminal=false\n";
  file.Write(entry.data(), entry.size());
  file.Close();
  // Desktops start only launchers that are marked executable.
  ::chmod(path.c_str(), 0755);
}

}  // namespace platform
