#pragma once
// Text inside the program is UTF-16 (paths, labels, messages), as on Windows; it is converted to
// the OS's own form only at the OS boundary. These conversions are lossless for valid input; an
// unpaired surrogate or a malformed UTF-8 sequence becomes U+FFFD.
#include <string>
#include <string_view>

namespace platform {

std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);

// Bytes in the system's 8-bit code page (Windows: the ANSI code page; POSIX: UTF-8) as UTF-16.
std::u16string FromSystemCodePage(std::string_view bytes);
// UTF-16 text in the system's 8-bit code page; a character it cannot hold becomes "?" on Windows.
std::string ToSystemCodePage(std::u16string_view text);

// Decimal text of a number, for messages that show counts and system error codes.
std::u16string DecimalText(long long value);

}  // namespace platform

namespace platform {

// The platform's locale-aware comparison of two texts, ignoring letter case: negative, zero or
// positive as a sorts before, equal to or after b. An empty text sorts before every other.
int CompareTextIgnoreCase(std::u16string_view a, std::u16string_view b);

}  // namespace platform
