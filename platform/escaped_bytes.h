#pragma once
// Text from outside (a server's answer, a request's path) on a terminal or in a log: the bytes a
// terminal obeys as commands, or that would forge a line or split a field, are written as "\xHH"
// (upper-case hexadecimal) instead.
#include <string>
#include <string_view>

namespace platform {

enum class EscapeSet {
  // C0 (0x00-0x1F), DEL (0x7F) and C1 (U+0080-U+009F, the UTF-8 pairs C2 80 to C2 9F, both bytes
  // written): what a terminal obeys. The text is read as UTF-8; every other letter stays.
  kControls,
  // Every byte but the visible ASCII ones (0x21-0x7E), and the backslash, which would otherwise
  // read as the start of an escape: one field of a log line, whatever the bytes' encoding.
  kLogField,
};

// `bytes` with every byte of `set` written as "\xHH".
std::string EscapeBytes(std::string_view bytes, EscapeSet set);

}  // namespace platform
