/*
 * Writes and reads one string-table block: 16 length-prefixed texts back to back, so a block of
 * empty texts is 32 bytes of zero counts.
 */
#include "platform/string_block.h"

#include <cassert>
#include <cstdint>
#include <limits>

#include "platform/little_endian.h"

namespace platform {

std::vector<std::byte> EncodeStringBlock(const StringBlockTexts& texts) {
  std::vector<std::byte> block;
  for (const std::u16string& text : texts) {
    assert(text.size() <= std::numeric_limits<std::uint16_t>::max());
    AppendLittleEndian(block, static_cast<std::uint16_t>(text.size()));
    for (char16_t unit : text) AppendLittleEndian(block, static_cast<std::uint16_t>(unit));
  }
  return block;
}

std::optional<StringBlockTexts> DecodeStringBlock(std::span<const std::byte> block) {
  StringBlockTexts texts;
  std::size_t at = 0;
  for (std::u16string& text : texts) {
    if (block.size() - at < 2) return std::nullopt;
    const std::size_t count = LoadLittleEndian<std::uint16_t>(block, at);
    at += 2;
    // Dividing the bytes left by 2, rather than doubling count, keeps the test free of overflow.
    // An odd trailing byte never counts as a unit.
    if ((block.size() - at) / 2 < count) return std::nullopt;
    text.resize(count);
    for (char16_t& unit : text) {
      unit = LoadLittleEndian<std::uint16_t>(block, at);
      at += 2;
    }
  }
  return texts;
}

}  // namespace platform
