/*
 * Reads a language block from the string table, splits font pairs, and builds status texts with an
 * argument or recovers the argument from them, "%s" marking its place.
 */
#include "app/language_block.h"

namespace app {
namespace {

constexpr std::u16string_view kPlace = u"%s";

}  // namespace

std::vector<std::u16string> ReadLanguageBlock(const StringSource& strings, std::int32_t base) {
  std::vector<std::u16string> block;
  // Ids count up from base until a text comes back empty; an empty text at base gives an empty
  // block.
  for (auto id = static_cast<std::uint32_t>(base);; ++id) {
    std::u16string text = strings(id);
    if (text.empty()) break;
    block.push_back(std::move(text));
  }
  return block;
}

std::u16string FontResourceName(std::u16string_view fontPair) {
  const auto bar = fontPair.find(u'|');
  return bar == std::u16string_view::npos ? std::u16string()
                                          : std::u16string(fontPair.substr(0, bar));
}

std::u16string FaceName(std::u16string_view fontPair) {
  const auto bar = fontPair.find(u'|');
  return std::u16string(bar == std::u16string_view::npos ? fontPair : fontPair.substr(bar + 1));
}

std::u16string TextWithArgument(std::u16string_view text, std::u16string_view argument) {
  std::u16string result(text);
  const auto place = result.find(kPlace);
  // Without "%s" the argument is appended: "Downloading " with "a.pak" gives "Downloading a.pak".
  if (place == std::u16string::npos) return result + std::u16string(argument);
  return result.replace(place, kPlace.size(), argument);
}

std::u16string ArgumentOf(std::u16string_view shown, std::u16string_view text) {
  const auto place = text.find(kPlace);
  const std::u16string_view prefix = text.substr(0, place);
  // Without "%s" the prefix is the whole text and the suffix is empty, so "Checking x" against
  // "Checking " yields "x".
  const std::u16string_view suffix =
      place == std::u16string_view::npos ? std::u16string_view() : text.substr(place + 2);
  // The size check keeps the prefix and suffix from overlapping: "Got 3 files" against "Got %s
  // files" yields "3", while "Go" yields nothing.
  if (shown.size() < prefix.size() + suffix.size() || !shown.starts_with(prefix) ||
      !shown.ends_with(suffix)) {
    return {};
  }
  return std::u16string(shown.substr(prefix.size(), shown.size() - prefix.size() - suffix.size()));
}

}  // namespace app
