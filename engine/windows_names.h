#pragma once
// The rules a player's Windows machine puts on file and folder names. The launcher refuses a list
// that breaks them and publish refuses to publish such a name, from this one copy.
#include <cstddef>
#include <string_view>

#include "engine/text_conversions.h"

namespace engine {

// The launcher converts a list path into ToUtf8's buffer (its terminating zero included) and
// appends
// ".bz2" to every name it requests: longer paths cannot be fetched.
inline constexpr std::size_t kLongestListPathBytes = kToUtf8BufferBytes - 1 - 4;

enum class NameFault {
  kNone,
  kDeviceName,          // CON, PRN, AUX, NUL, COM0-9, LPT0-9 (also with ¹ ² ³), CONIN$, CONOUT$
  kForbiddenCharacter,  // < > : " | ? * / and the backslash
  kControlCharacter,    // below U+0020
  kTrailingDotOrBlank,  // Windows drops them, so the name is not the one written
};

struct NameCheck {
  NameFault fault = NameFault::kNone;
  char16_t character = 0;  // the forbidden or control character
};

// Checks one name (a path component other than "." and ".."; an empty name passes).
NameCheck CheckWindowsName(std::u16string_view name);

}  // namespace engine
