#pragma once
// Small text rules that several parts of the kit apply to the same kind of text; kept in one place
// so that they cannot drift apart. Header-only: the server tools use them without linking the
// platform layer.
#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

// The value of one hexadecimal digit (either case), -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `text` without the blanks, tabs and carriage returns around it.
constexpr std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A list path (backslash separators) with forward slashes, as URLs and POSIX paths write it.
inline std::string ForwardSlashes(std::string_view listPath) {
  std::string slashed(listPath);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return slashed;
}

// Equal ignoring the case of ASCII letters, and of no others.
constexpr bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  const auto upper = [](char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

// Resource names compare as the PE loader compares them: equal ignoring the case of ASCII letters.
constexpr bool SameResourceName(std::u16string_view a, std::u16string_view b) {
  return EqualIgnoringAsciiCase(a, b);
}

// The last component of `path`, either separator counting.
constexpr std::u16string_view FileName(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"\\/");
  return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace platform
