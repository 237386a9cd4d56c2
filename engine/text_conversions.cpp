/*
 * Converts between UTF-8 and UTF-16 with the platform's converters, then passes each result
 * through a fixed program-wide buffer, so that neither function returns more than that buffer's
 * limit. A text that reaches the limit raises a warning box before it is cut.
 */
#include "engine/text_conversions.h"

#include <algorithm>
#include <array>

#include "platform/message_box.h"
#include "platform/text.h"

namespace engine {
namespace {

// The two program-wide conversion buffers; used by the update run's thread only.
std::array<char16_t, kFromUtf8BufferUnits> from_utf8_buffer;
std::array<char, kToUtf8BufferBytes> to_utf8_buffer;

void WarnTooLong(std::u16string_view text) {
  platform::ShowMessageBox(u"Too long: \"" + std::u16string(text) + u"\"", u"Warning",
                           platform::MessageIcon::kWarning);
}

}  // namespace

std::u16string FromUtf8(std::string_view utf8) {
  const std::u16string converted = platform::Utf16FromUtf8(utf8);
  const std::size_t limit = from_utf8_buffer.size() - 1;
  // The warning shows the original bytes read in the system code page, not the converted text.
  if (converted.size() >= limit) WarnTooLong(platform::FromSystemCodePage(utf8));
  // Example: 9,000 code units are cut to 8,191, which leaves the last slot for the terminating
  // zero.
  const std::size_t length = std::min(converted.size(), limit);
  std::copy_n(converted.begin(), length, from_utf8_buffer.begin());
  from_utf8_buffer[length] = u'\0';
  return std::u16string(from_utf8_buffer.data(), length);
}

std::string ToUtf8(std::u16string_view text) {
  const std::string converted = platform::Utf8FromUtf16(text);
  const std::size_t limit = to_utf8_buffer.size() - 1;
  if (converted.size() >= limit) WarnTooLong(text);
  std::size_t length = std::min(converted.size(), limit);
  // Never cut inside a character: step back over continuation bytes.
  while (length < converted.size() &&
         (static_cast<unsigned char>(converted[length]) & 0xC0) == 0x80) {
    // Example: if byte 4,095 is the second byte of a three-byte character that starts at 4,094,
    // length steps back to 4,094, so that whole character is dropped.
    --length;
  }
  std::copy_n(converted.begin(), length, to_utf8_buffer.begin());
  to_utf8_buffer[length] = '\0';
  return std::string(to_utf8_buffer.data(), length);
}

}  // namespace engine
