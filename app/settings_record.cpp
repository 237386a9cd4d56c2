/*
 * Reads and writes the settings record. The record is six fields, each a 16-bit little-endian
 * count followed by that many UTF-16 units, and the whole record is XORed with a fixed 512-byte
 * table. Decoding copies the resource, unscrambles it and reads the fields in order with bounds
 * checks. Encoding appends the same fields in the same order and then scrambles them. Because XOR
 * undoes itself, one function serves both directions.
 */
#include "app/settings_record.h"

#include "platform/exception.h"
#include "platform/text.h"

namespace app {
namespace {

// The table is any fixed 512 bytes that pakwright and the launcher share; these come from a
// xorshift generator with a fixed seed so that the source stays short and the bytes never change.
constexpr std::array<std::uint8_t, 512> MakeScrambleTable() {
  std::array<std::uint8_t, 512> table{};
  std::uint32_t state = 0x5EED1A7Cu;
  for (auto& byte : table) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return table;
}

[[noreturn]] void ThrowDamaged(const RecordCursor& cursor) {
  throw platform::Exception(u"Damaged settings: a field at byte " +
                            platform::DecimalText(static_cast<long long>(cursor.offset)) +
                            u" runs past the end of the " +
                            platform::DecimalText(static_cast<long long>(cursor.bytes.size())) +
                            u"-byte record. Please use Pakwright.exe");
}

std::uint16_t ReadUint16(RecordCursor& cursor) {
  // Comparing the remaining bytes avoids overflow while offset stays within size: at offset 4 of a
  // 5-byte record, only 1 byte remains, so it throws.
  if (cursor.bytes.size() - cursor.offset < 2) ThrowDamaged(cursor);
  const auto low = std::to_integer<std::uint16_t>(cursor.bytes[cursor.offset]);
  const auto high = std::to_integer<std::uint16_t>(cursor.bytes[cursor.offset + 1]);
  cursor.offset += 2;
  // The low byte comes first: the bytes 0x34 0x12 give 0x1234.
  return static_cast<std::uint16_t>(low | high << 8);
}

void AppendUint16(std::vector<std::byte>& out, std::uint16_t value) {
  out.push_back(static_cast<std::byte>(value & 0xFF));
  out.push_back(static_cast<std::byte>(value >> 8));
}

void AppendField(std::vector<std::byte>& out, std::u16string_view text) {
  // The count must fit the 16-bit prefix.
  if (text.size() > 0xFFFF) {
    throw platform::Exception(u"A settings text may hold at most 65535 characters");
  }
  AppendUint16(out, static_cast<std::uint16_t>(text.size()));
  for (const char16_t unit : text) AppendUint16(out, unit);
}

}  // namespace

const std::array<std::uint8_t, 512> kSettingsScrambleTable = MakeScrambleTable();

void ScrambleSettings(std::span<std::byte> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The table repeats every 512 bytes: byte 513 is XORed with entry 1.
    bytes[i] ^= static_cast<std::byte>(kSettingsScrambleTable[i % kSettingsScrambleTable.size()]);
  }
}

std::u16string ReadField(RecordCursor& cursor) {
  // A copy, so a damaged field is reported at the offset of its count, not after it.
  RecordCursor start = cursor;
  const std::size_t count = ReadUint16(cursor);
  // Halving the bytes left compares in units without multiplying count: with 5 bytes left, a count
  // of 3 throws (5/2 = 2).
  if ((cursor.bytes.size() - cursor.offset) / 2 < count) ThrowDamaged(start);
  std::u16string text;
  text.reserve(count);
  for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(ReadUint16(cursor)));
  return text;
}

SettingsRecord DecodeSettingsRecord(std::span<const std::byte> scrambled) {
  // Copied because the input span is const and unscrambling works in place.
  std::vector<std::byte> plain(scrambled.begin(), scrambled.end());
  ScrambleSettings(plain);
  RecordCursor cursor{plain};
  SettingsRecord record;
  record.spareText = ReadField(cursor);
  record.address = ReadField(cursor);
  record.shortcutName = ReadField(cursor);
  // The switches are stored as texts; SwitchValue turns them into bools.
  record.noShortcut = ReadField(cursor);
  record.spareSwitch = ReadField(cursor);
  record.gameExecutable = ReadField(cursor);
  return record;
}

std::vector<std::byte> EncodeSettingsRecord(const SettingsRecord& record) {
  std::vector<std::byte> out;
  for (const std::u16string* field :
       {&record.spareText, &record.address, &record.shortcutName, &record.noShortcut,
        &record.spareSwitch, &record.gameExecutable}) {
    AppendField(out, *field);
  }
  ScrambleSettings(out);
  return out;
}

bool SwitchValue(std::u16string_view text) {
  // Only the exact text "0" gives false; "", "00" or " 0" give true.
  return text != u"0";
}

bool IsPlainShortcutName(std::u16string_view name) {
  // Any slash, backslash or ".." anywhere is refused, so "a..b" fails as well as "../x".
  return name.find_first_of(u"\\/") == std::u16string_view::npos &&
         name.find(u"..") == std::u16string_view::npos;
}

}  // namespace app
