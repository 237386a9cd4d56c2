#pragma once
// The settings resource: six fields, stored scrambled. pakwright writes it, the launcher reads it.
//
// Plain layout: six text fields in a row, each a 16-bit little-endian count n followed by n
// UTF-16LE code units; bytes after the sixth field are ignored. Stored byte i = plain byte i XOR
// kSettingsScrambleTable[i % 512], over every byte, the counts included.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace app {

extern const std::array<std::uint8_t, 512> kSettingsScrambleTable;

// XORs `bytes` with the scramble table; scrambling twice gives the bytes back.
void ScrambleSettings(std::span<std::byte> bytes);

// The six fields as texts, before the switch rule turns fields 4 and 5 into switches.
struct SettingsRecord {
  std::u16string spareText;
  std::u16string address;
  std::u16string shortcutName;
  std::u16string noShortcut;
  std::u16string spareSwitch;
  std::u16string gameExecutable;
  bool operator==(const SettingsRecord&) const = default;
};

// A shortcut name is a plain file name on the desktop: no path separator and no "..", which would
// put (or overwrite) the shortcut file somewhere else.
bool IsPlainShortcutName(std::u16string_view name);

// Reading position in the unscrambled bytes of a record.
struct RecordCursor {
  std::span<const std::byte> bytes;
  std::size_t offset = 0;
};

// Reads one text field at the cursor and moves the cursor past it. Throws platform::Exception when
// the field would run past the end of the record.
std::u16string ReadField(RecordCursor& cursor);

// The record held in the scrambled bytes of a resource; throws as ReadField does.
SettingsRecord DecodeSettingsRecord(std::span<const std::byte> scrambled);

// The scrambled bytes of a record. Throws platform::Exception for a text of over 65,535 code units.
std::vector<std::byte> EncodeSettingsRecord(const SettingsRecord& record);

// The switch rule: false for exactly the one-character text "0", true for every other text.
bool SwitchValue(std::u16string_view text);

}  // namespace app
