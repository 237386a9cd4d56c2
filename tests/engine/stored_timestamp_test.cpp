/*
 * Tests where data.dat lives and how its eight bytes are stored. DataDatPath puts data.dat in the
 * folder of the game executable, below the game folder. ReadStoredTimestamp reads the file's bytes
 * low byte first as a double, and gives 0.0 for a missing file or a value that is not finite.
 * WriteStoredTimestamp replaces the whole file with eight bytes and returns whether it succeeded.
 * StoredTimestampFile writes only a value that differs from the one it holds, and keeps that value
 * when its write throws.
 */
#include "engine/stored_timestamp.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>

#include "platform/exception.h"
#include "testkit/temp_folder.h"

namespace engine {
namespace {

TEST(DataDatPath, LiesInTheGameExecutablesFolder) {
  struct Case {
    std::u16string_view game;
    std::u16string_view expected;
  };
  // Only the folder part of the game path is kept, with its trailing backslash, and data.dat is
  // appended to it; an empty game path, or one with no folder, gives the game folder itself.
  const Case cases[] = {
      {u"bin\\game.exe", u"C:\\Games\\Z\\bin\\data.dat"},
      {u"game.exe", u"C:\\Games\\Z\\data.dat"},
      {u"", u"C:\\Games\\Z\\data.dat"},
      {u"a\\b\\game.exe", u"C:\\Games\\Z\\a\\b\\data.dat"},
  };
  // The game folder passed in already ends with a backslash, so each expected path joins its parts
  // without a doubled separator.
  for (const Case& c : cases) EXPECT_EQ(DataDatPath(u"C:\\Games\\Z\\", c.game), c.expected);
}

// The length comes from the view, not from a terminator, so cases holding zero bytes are written
// in full; the stream truncates any earlier content.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(StoredTimestamp, ReadsLittleEndianAndFillsShortFilesFromTheLowByte) {
  const testing_support::TempFolder folder;
  const auto path = folder.Path() / "data.dat";
  struct Case {
    std::string bytes;
    std::uint64_t bits;
  };
  // Short files fill only the low bytes: 01 02 03 gives 0x030201 and an empty file gives zero
  // bits, while a ten-byte file is read for its first eight bytes only, giving 1.
  const Case cases[] = {
      {std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8), 0x3FF0000000000000},
      {std::string("\x01\x02\x03", 3), 0x030201},
      {"", 0},
      {std::string("\x01\x00\x00\x00\x00\x00\x00\x00\xFF\xFF", 10), 1},
      // Not finite (+Inf, -Inf, NaN): read as 0.0, so the next run checks every file.
      {std::string("\x00\x00\x00\x00\x00\x00\xF0\x7F", 8), 0},
      {std::string("\x00\x00\x00\x00\x00\x00\xF0\xFF", 8), 0},
      {std::string("\x00\x00\x00\x00\x00\x00\xF8\x7F", 8), 0},
  };
  for (const Case& c : cases) {
    WriteBytes(path, c.bytes);
    // Comparing bits rather than doubles lets each case state an exact pattern, and stops 0.0 and
    // -0.0 from counting as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadStoredTimestamp(folder.Text(), u"data.dat")),
              c.bits);
  }
  // A missing file and a file in a missing folder both read as 0.0 rather than failing.
  EXPECT_EQ(ReadStoredTimestamp(folder.Text(), u"missing.dat"), 0.0);
  EXPECT_EQ(ReadStoredTimestamp(folder.Text(), u"no\\data.dat"), 0.0);
}

TEST(StoredTimestamp, WritesExactlyEightBytesOverAnyOldContent) {
  const testing_support::TempFolder folder;
  const auto path = folder.Path() / "data.dat";
  // One hundred bytes of old content show that the write truncates the file instead of overwriting
  // only its first eight bytes.
  WriteBytes(path, std::string(100, 'x'));
  ASSERT_TRUE(WriteStoredTimestamp(folder.Text(), u"data.dat", 1.0));
  EXPECT_EQ(std::filesystem::file_size(path), 8u);
  EXPECT_EQ(ReadStoredTimestamp(folder.Text(), u"data.dat"), 1.0);
  // Failure here is a false result, whereas StoredTimestampFile::Store below throws.
  EXPECT_FALSE(WriteStoredTimestamp(folder.Text(), u"no\\data.dat", 1.0));
}

// A run's data.dat: a write only where the value changes (a run that applied nothing leaves the
// file as it found it), and the value held follows only what was written.
TEST(StoredTimestampFile, WritesOnlyAChangeAndHoldsOnlyWhatWasWritten) {
  const testing_support::TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "bin");
  const auto path = folder.Path() / "bin" / "data.dat";
  // It starts out holding 0.0, so storing 0.0 first changes nothing and creates no file.
  StoredTimestampFile dataDat(folder.Text(), u"bin\\game.exe", 0.0);
  EXPECT_EQ(dataDat.RelativePath(), u"bin\\data.dat");
  dataDat.Store(0.0);
  EXPECT_FALSE(std::filesystem::exists(path)) << "the value it already holds is not written";
  dataDat.Store(2.5);
  EXPECT_EQ(dataDat.Value(), 2.5);
  EXPECT_EQ(ReadStoredTimestamp(folder.Text(), u"bin\\data.dat"), 2.5);

  StoredTimestampFile nowhere(folder.Text(), u"missing\\game.exe", 1.0);
  try {
    nowhere.Store(3.0);
    ADD_FAILURE() << "a data.dat that cannot be created throws";
  } catch (const platform::Exception& error) {
    const std::u16string named =
        u"Cannot create file \"" + folder.Text() + u"missing\\data.dat\". ";
    // Only the start of the message is compared, because the system error code that follows it
    // varies.
    EXPECT_EQ(error.Message().substr(0, named.size()), named) << "then the error code";
  }
  EXPECT_EQ(nowhere.Value(), 1.0) << "a failed write leaves the value held";
}

}  // namespace
}  // namespace engine
