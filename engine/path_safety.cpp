/*
 * Judges a server path one component at a time, and walks every folder prefix of a relative path
 * so that a link on it can be refused.
 */
#include "engine/path_safety.h"

#include "engine/windows_names.h"
#include "platform/files.h"
#include "platform/text.h"

namespace engine {
namespace {

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

// "" (a doubled separator) and "." stay where they are; ".." climbs; any other component must be a
// name a Windows machine holds as written.
bool IsSafeComponent(std::u16string_view component) {
  if (component.empty() || component == u".") return true;
  if (component == u"..") return false;
  return CheckWindowsName(component).fault == NameFault::kNone;
}

}  // namespace

bool IsSafeRelativePath(std::u16string_view path) {
  if (!path.empty() && IsSeparator(path.front())) return false;
  // The limit counts UTF-8 bytes, not UTF-16 units, so a name beyond ASCII uses up to three bytes
  // for each unit.
  if (platform::Utf8FromUtf16(path).size() > kLongestListPathBytes) return false;
  std::size_t start = 0;
  // The "<=" lets a trailing separator yield one last empty component. For example, "a/b/" checks
  // "a", "b" and "".
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (!IsSafeComponent(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

void RefuseLinkOnPath(std::u16string_view folder, std::u16string_view relative) {
  // Each separator checks the folder before it, and the end of the path checks the whole path. For
  // example, "x/y" checks folder+"x" and then folder+"x/y".
  for (std::size_t end = 0; end <= relative.size(); ++end) {
    if (end < relative.size() && !IsSeparator(relative[end])) continue;
    // A leading separator would give an empty prefix, which names only `folder` itself and is
    // skipped.
    if (end > 0)
      platform::RefuseLink(std::u16string(folder) + std::u16string(relative.substr(0, end)));
  }
}

}  // namespace engine
