/*
 * Orders and formats resource keys for the resource writers. Names compare by their ASCII
 * upper-case, names sort before ids, and ids sort numerically.
 */
#include "tools/pakwright/resource_key_order.h"

#include <algorithm>

#include "platform/text.h"

namespace tools::brand {
namespace {

char16_t AsciiUpper(char16_t c) {
  // Only a to z change; every other UTF-16 unit, including non-ASCII letters, passes through
  // unchanged.
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

std::u16string UpperCaseName(std::u16string_view name) {
  std::u16string upper(name);
  std::ranges::transform(upper, upper.begin(), AsciiUpper);
  return upper;
}

bool KeyBefore(const ResourceKey& a, const ResourceKey& b) {
  const auto* aName = std::get_if<std::u16string>(&a);
  const auto* bName = std::get_if<std::u16string>(&b);
  if (aName && bName)
    return std::ranges::lexicographical_compare(*aName, *bName, {}, AsciiUpper, AsciiUpper);
  // Exactly one of the two is a name, and the name comes first.
  if (aName || bName) return aName != nullptr;
  return std::get<std::uint16_t>(a) < std::get<std::uint16_t>(b);
}

std::string KeyText(const ResourceKey& key) {
  if (const auto* id = std::get_if<std::uint16_t>(&key)) return std::to_string(*id);
  return "\"" + platform::Utf8FromUtf16(std::get<std::u16string>(key)) + "\"";
}

}  // namespace tools::brand
