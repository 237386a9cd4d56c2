#include "engine/path_safety.h"

#include <array>

namespace engine {
namespace {

char16_t Upper(char16_t c) {
  return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// Windows opens a device for these names whatever extension follows and whatever folder they are
// in.
bool IsDeviceName(std::u16string_view component) {
  std::u16string_view base = component.substr(0, component.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  static constexpr std::array<std::u16string_view, 6> kNames = {u"CON", u"PRN",    u"AUX",
                                                                u"NUL", u"CONIN$", u"CONOUT$"};
  for (const auto name : kNames) {
    if (EqualsIgnoringCase(base, name)) return true;
  }
  const bool numbered = base.size() == 4 && base[3] >= u'0' && base[3] <= u'9';
  return numbered && (EqualsIgnoringCase(base.substr(0, 3), u"COM") ||
                      EqualsIgnoringCase(base.substr(0, 3), u"LPT"));
}

// Windows drops trailing dots and blanks, so "..", ". ." and "..." all climb or misbehave.
bool IsDotComponent(std::u16string_view component) {
  int dots = 0;
  for (const char16_t c : component) {
    if (c != u'.' && c != u' ') return false;
    dots += c == u'.';
  }
  return dots >= 2;
}

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

}  // namespace

bool IsSafeRelativePath(std::u16string_view path) {
  if (!path.empty() && IsSeparator(path.front())) return false;
  if (path.find(u':') != std::u16string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::u16string_view component = path.substr(start, end - start);
    if (IsDotComponent(component) || IsDeviceName(component)) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace engine
