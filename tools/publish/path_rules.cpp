#include "tools/publish/path_rules.h"

#include <array>

#include "engine/path_safety.h"
#include "platform/text.h"

namespace publish {
namespace {

// The launcher's UTF-8 conversion holds 4,095 bytes; ".bz2" is appended to every name it sends.
constexpr std::size_t kLongestPath = 4095 - 4;

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

// Windows opens a device for these names whatever extension follows.
bool IsDeviceName(std::string_view component) {
  std::string base = UpperAscii(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN",    "AUX",
                                                             "NUL", "CONIN$", "CONOUT$"};
  for (const auto name : kNames) {
    if (base == name) return true;
  }
  const bool numbered = base.size() == 4 && base[3] >= '0' && base[3] <= '9';
  return numbered && (base.starts_with("COM") || base.starts_with("LPT"));
}

std::optional<std::string> ForbiddenCharacter(std::string_view component) {
  for (const char c : component) {
    if (static_cast<unsigned char>(c) < 0x20) return "a control character";
    if (std::string_view("<>:\"|?*/").find(c) != std::string_view::npos) {
      return std::string("the character ") + c + " (Windows forbids it in names)";
    }
  }
  return std::nullopt;
}

std::optional<std::string> ComponentReason(std::string_view component) {
  if (component.empty()) return "an empty folder name (absolute path or doubled separator)";
  if (component == "." || component == "..") return "a \".\" or \"..\" component";
  if (IsDeviceName(component)) return "the Windows device name " + std::string(component);
  if (auto forbidden = ForbiddenCharacter(component)) return "it contains " + *forbidden;
  if (component.back() == '.' || component.back() == ' ') {
    return "a name that ends in a dot or a blank (Windows drops them)";
  }
  return std::nullopt;
}

bool IsUtf8(std::string_view text) {
  return platform::Utf8FromUtf16(platform::Utf16FromUtf8(text)) == text;
}

}  // namespace

std::optional<std::string> UnsafePathReason(std::string_view listPath) {
  if (!IsUtf8(listPath)) return "the name is not UTF-8 text";
  if (listPath.size() > kLongestPath) {
    return "the path is longer than " + std::to_string(kLongestPath) + " bytes";
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = listPath.find('\\', start);
    if (auto reason = ComponentReason(listPath.substr(start, end - start))) return reason;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Whatever the launcher would refuse must never be published, even if the rules above miss it.
  if (!engine::IsSafeRelativePath(platform::Utf16FromUtf8(listPath))) {
    return "the launcher refuses it";
  }
  return std::nullopt;
}

}  // namespace publish
