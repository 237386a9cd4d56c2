/*
 * Walks the bytes once, asking EscapedRun how many bytes from the current one are to be escaped.
 * Bytes that stay are copied as they are, and each escaped byte becomes \xHH.
 */
#include "platform/escaped_bytes.h"

namespace platform {
namespace {

unsigned char ByteAt(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// How many bytes from `at` on are written escaped: 0 when the byte at `at` stays as it is.
std::size_t EscapedRun(std::string_view bytes, std::size_t at, EscapeSet set) {
  const unsigned char byte = ByteAt(bytes, at);
  // kLogField escapes one byte at a time: space, every byte outside 0x21–0x7E, and the backslash.
  if (set == EscapeSet::kLogField) return byte > 0x20 && byte < 0x7F && byte != '\\' ? 0 : 1;
  if (byte < 0x20 || byte == 0x7F) return 1;
  // Masking with E0 keeps the top three bits, so C2 9B matches (0x9B & 0xE0 = 0x80) while C2 A0
  // does not. A C2 that is the last byte stays.
  const bool c1 = byte == 0xC2 && at + 1 < bytes.size() && (ByteAt(bytes, at + 1) & 0xE0) == 0x80;
  return c1 ? 2 : 0;
}

}  // namespace

std::string EscapeBytes(std::string_view bytes, EscapeSet set) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t run = EscapedRun(bytes, at, set);
    if (run == 0) escaped += bytes[at++];
    for (const std::size_t end = at + run; at < end; ++at) {
      escaped += "\\x";
      escaped += kHex[ByteAt(bytes, at) >> 4];
      escaped += kHex[ByteAt(bytes, at) & 0xF];
    }
  }
  return escaped;
}

}  // namespace platform
