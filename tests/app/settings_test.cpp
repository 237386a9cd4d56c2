/*
 * Tests the scrambled settings record, how it is loaded and how it fails. The tests cover the
 * encode and decode round trip, the XOR scramble that covers every byte and whose table repeats
 * every 512 bytes, the bounds checks on cut or lying records, and the rule that turns switch texts
 * into booleans. LoadSettings is checked against the embedded record and the timestamp file under
 * the game's folder. SettingsFromResource is checked against a resource that is not there, which
 * shows a box and then throws. Message turns a thrown platform::Exception into its text, so each
 * expectation compares plain strings.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "app/settings_record.h"
#include "engine/stored_timestamp.h"
#include "platform/exception.h"
#include "testkit/temp_folder.h"
#include "tests/support/recording_message_boxes.h"

namespace app {
namespace {

using platform::MessageIcon;
using testing_support::RecordedMessageBox;

// The record that tests/fixtures/settings.bin holds (written by pakwright, embedded as 64832).
const SettingsRecord kFixture{u"spare", u"http://127.0.0.1:8642/", u"Zentora Test", u"1",
                              u"0",     u"bin\\game.exe"};

// Returns the what() of a platform::Exception that call throws, or "(no exception)". A call that
// succeeds therefore fails a string comparison instead of passing silently. Exceptions of other
// types are not caught.
std::string Message(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::Exception& error) {
    return error.what();
  }
  return "(no exception)";
}

TEST(SettingsRecord, RoundTripsAndScramblesEveryByte) {
  const SettingsRecord record{
      u"", std::u16string(600, u'x') + u"/", u"Z\u00EEle", u"0", u"", u"bin\\g.exe"};
  const std::vector<std::byte> stored = EncodeSettingsRecord(record);
  // Each of the six fields is a 2-byte count followed by 2 bytes per UTF-16 unit. The units are 0
  // + 601 (600 'x' plus '/') + 4 + 1 + 0 + 9, so the record is 12 + 2 * 615 = 1242 bytes.
  EXPECT_EQ(stored.size(), 2u * 6 + 2u * (601 + 4 + 1 + 9));
  EXPECT_EQ(DecodeSettingsRecord(stored), record);
  // The count of the first field (0) and of the second (601 = 0x259) are scrambled too.
  EXPECT_EQ(std::to_integer<int>(stored[0]), kSettingsScrambleTable[0]);
  // The second count starts at byte 2 and is little-endian: 601 = 0x0259 is stored as 0x59 then
  // 0x02, each XORed with the table entry for its position. Byte 0 is the empty first field's
  // count, 0, so it stores the table entry unchanged.
  EXPECT_EQ(std::to_integer<int>(stored[2]), 0x59 ^ kSettingsScrambleTable[2]);
  EXPECT_EQ(std::to_integer<int>(stored[3]), 0x02 ^ kSettingsScrambleTable[3]);
  // Past 512 bytes the table starts again: byte 514 is the low byte of an 'x' of the address.
  EXPECT_EQ(std::to_integer<int>(stored[514]), 'x' ^ kSettingsScrambleTable[2]);
}

// Decoding stops after the sixth field, so the 37 bytes after it neither fail the decode nor
// change the record.
TEST(SettingsRecord, IgnoresTrailingBytes) {
  std::vector<std::byte> stored = EncodeSettingsRecord(kFixture);
  stored.insert(stored.end(), 37, std::byte{0xA5});
  EXPECT_EQ(DecodeSettingsRecord(stored), kFixture);
}

TEST(SettingsRecord, ShortRecordsAreReportedWithoutReadingPastTheirEnd) {
  const std::vector<std::byte> stored = EncodeSettingsRecord(kFixture);
  // Every prefix shorter than the full record, from empty up to one byte short, cuts into some
  // count or text and must be reported as damaged.
  for (std::size_t length = 0; length < stored.size(); ++length) {
    SCOPED_TRACE(length);
    // A copy of exactly `length` bytes, so that ASan sees any read past it.
    const std::vector<std::byte> cut(stored.begin(), stored.begin() + static_cast<long>(length));
    const std::string message = Message([&] { DecodeSettingsRecord(cut); });
    EXPECT_NE(message.find("Damaged settings"), std::string::npos) << message;
  }
  // A count that claims more than the whole record holds.
  std::vector<std::byte> huge = {std::byte{0xFF}, std::byte{0xFF}, std::byte{'a'}, std::byte{0}};
  // The raw bytes claim a count of 0xFFFF units in a 4-byte record. Scrambling them the way the
  // encoder does means the decoder unscrambles back to that count and must refuse it at byte 0.
  ScrambleSettings(huge);
  EXPECT_EQ(
      Message([&] { DecodeSettingsRecord(huge); }),
      "Damaged settings: a field at byte 0 runs past the end of the 4-byte record. Please use "
      "Pakwright.exe");
}

TEST(SettingsRecord, SwitchTextIsFalseOnlyForExactlyZero) {
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"0", false}, {u"1", true}, {u"00", true},   {u" 0", true},
      {u"0 ", true}, {u"", true},  {u"false", true}};
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    // Only the exact text "0" is off. Padding, repeated zeros, the empty text and words such as
    // "false" are all on.
    EXPECT_EQ(SwitchValue(text), value);
    SettingsRecord record = kFixture;
    record.noShortcut = text;
    record.spareSwitch = text;
    // SettingsFromRecord applies the same rule to both switch fields of the record.
    const Settings settings = SettingsFromRecord(record, 0);
    EXPECT_EQ(settings.noShortcut, value);
    EXPECT_EQ(settings.spareSwitch, value);
  }
}

TEST(LoadSettings, ReadsTheEmbeddedResourceAndDataDatBesideTheGame) {
  const testing_support::TempFolder program;
  std::filesystem::create_directory(program.Path() / "bin");
  // The game lives at bin\game.exe, so its timestamp file is bin\data.dat and holds 2.5. The
  // data.dat at the folder root holds 9.0 and must not be read.
  ASSERT_TRUE(engine::WriteStoredTimestamp(program.Text(), u"bin\\data.dat", 2.5));
  // A data.dat beside the launcher belongs to no one here.
  ASSERT_TRUE(engine::WriteStoredTimestamp(program.Text(), u"data.dat", 9.0));

  ASSERT_TRUE(LoadSettings(program.Text()));
  EXPECT_EQ(AppSettings.spareText, u"spare");
  EXPECT_EQ(AppSettings.address, u"http://127.0.0.1:8642/");
  EXPECT_EQ(AppSettings.shortcutName, u"Zentora Test");
  // The fixture's fourth and fifth texts are "1" and "0", so noShortcut is on and spareSwitch is
  // off.
  EXPECT_TRUE(AppSettings.noShortcut);
  EXPECT_FALSE(AppSettings.spareSwitch);
  EXPECT_EQ(AppSettings.gameExecutable, u"bin\\game.exe");
  EXPECT_EQ(AppSettings.storedTimestamp, 2.5);

  const testing_support::TempFolder empty;
  // A folder with no timestamp file still loads, and the timestamp falls back to 0.0.
  ASSERT_TRUE(LoadSettings(empty.Text()));
  EXPECT_EQ(AppSettings.storedTimestamp, 0.0) << "no data.dat: every file is checked by digest";
}

TEST(LoadSettings, AMissingResourceIsShownThenThrown) {
  const testing_support::RecordingMessageBoxes recorder;
  // Resource 12345 is not embedded. The box carries the text meant for the user, while the
  // exception carries a shorter text of its own.
  EXPECT_EQ(Message([] { SettingsFromResource(12345, 0); }), "No resource!");
  EXPECT_EQ(recorder.Boxes(),
            (std::vector<RecordedMessageBox>{
                {u"No settings. Please use Pakwright.exe", u"Error", MessageIcon::kError}}));
}

}  // namespace
}  // namespace app
