#pragma once
// A language block of the string table and the status texts built from it.
//
// Status texts with an argument: a block's text either marks the argument's place with "%s" (the
// first "%s" is replaced by it) or has none (the argument is appended). On a language switch the
// argument is recovered from the label's current text against the old block's text the same way:
// the part between the text's prefix before "%s" and its suffix after it, or what follows the
// whole text; a current text that does not fit the old text yields no argument.
#include <cstdint>
#include <string>
#include <vector>

#include "app/string_source.h"

namespace app {

// Texts base, base + 1, ... up to the first empty one.
std::vector<std::u16string> ReadLanguageBlock(const StringSource& strings, std::int32_t base);

// The font pair's parts: the font resource's name before the first "|" (empty without a "|"), and
// the face name after it (the whole text without a "|").
std::u16string FontResourceName(std::u16string_view fontPair);
std::u16string FaceName(std::u16string_view fontPair);

// `text` with `argument` put in place.
std::u16string TextWithArgument(std::u16string_view text, std::u16string_view argument);
// The argument that `shown` carries when it was made from `text`; empty when it does not fit.
std::u16string ArgumentOf(std::u16string_view shown, std::u16string_view text);

}  // namespace app
