/*
 * Gives the reason a list path must not be published, or nothing when it passes. The path is
 * checked as UTF-8 and for overall length, then component by component between backslashes for
 * emptiness, dot names and the Windows name rules, and finally against the launcher's own relative
 * path check.
 */
#include "tools/publish/path_rules.h"

#include "engine/path_safety.h"
#include "engine/windows_names.h"
#include "platform/text.h"

namespace publish {
namespace {

// Turns the Windows name check's fault into a phrase for the operator; a fault value outside the
// listed cases passes.
std::optional<std::string> NameReason(std::u16string_view name) {
  const engine::NameCheck check = engine::CheckWindowsName(name);
  switch (check.fault) {
    case engine::NameFault::kNone:
      return std::nullopt;
    case engine::NameFault::kDeviceName:
      return "the Windows device name " + platform::Utf8FromUtf16(name);
    case engine::NameFault::kControlCharacter:
      return "it contains a control character";
    case engine::NameFault::kForbiddenCharacter:
      return "it contains the character " +
             platform::Utf8FromUtf16(std::u16string(1, check.character)) +
             " (Windows forbids it in names)";
    case engine::NameFault::kTrailingDotOrBlank:
      return "a name that ends in a dot or a blank (Windows drops them)";
  }
  return std::nullopt;
}

std::optional<std::string> ComponentReason(std::string_view component) {
  if (component.empty()) return "an empty folder name (absolute path or doubled separator)";
  if (component == "." || component == "..") return "a \".\" or \"..\" component";
  return NameReason(platform::Utf16FromUtf8(component));
}

bool IsUtf8(std::string_view text) {
  // Text whose round trip through UTF-16 comes back changed is taken as not UTF-8.
  return platform::Utf8FromUtf16(platform::Utf16FromUtf8(text)) == text;
}

}  // namespace

std::optional<std::string> UnsafePathReason(std::string_view listPath) {
  if (!IsUtf8(listPath)) return "the name is not UTF-8 text";
  if (listPath.size() > engine::kLongestListPathBytes) {
    return "the path is longer than " + std::to_string(engine::kLongestListPathBytes) + " bytes";
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = listPath.find('\\', start);
    // On the last component `end` is npos, so the substring runs to the end; a leading backslash,
    // or two in a row, yields an empty component and is refused.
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
