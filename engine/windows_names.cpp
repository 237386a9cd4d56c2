#include "engine/windows_names.h"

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

// Windows counts the superscript digits as port numbers too.
bool IsPortDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

// Windows opens a device for these names whatever extension follows and whatever folder they are
// in; blanks before the extension do not count.
bool IsDeviceName(std::u16string_view name) {
  std::u16string_view base = name.substr(0, name.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  static constexpr std::array<std::u16string_view, 6> kNames = {u"CON", u"PRN",    u"AUX",
                                                                u"NUL", u"CONIN$", u"CONOUT$"};
  for (const auto device : kNames) {
    if (EqualsIgnoringCase(base, device)) return true;
  }
  const bool numbered = base.size() == 4 && IsPortDigit(base[3]);
  return numbered && (EqualsIgnoringCase(base.substr(0, 3), u"COM") ||
                      EqualsIgnoringCase(base.substr(0, 3), u"LPT"));
}

}  // namespace

NameCheck CheckWindowsName(std::u16string_view name) {
  if (IsDeviceName(name)) return {NameFault::kDeviceName, 0};
  for (const char16_t c : name) {
    if (c < 0x20) return {NameFault::kControlCharacter, c};
    if (std::u16string_view(u"<>:\"|?*/\\").find(c) != std::u16string_view::npos) {
      return {NameFault::kForbiddenCharacter, c};
    }
  }
  if (!name.empty() && (name.back() == u'.' || name.back() == u' ')) {
    return {NameFault::kTrailingDotOrBlank, 0};
  }
  return {};
}

}  // namespace engine
