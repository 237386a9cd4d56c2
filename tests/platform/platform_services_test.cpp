// Files, resources and message boxes of the platform layer, against the real file system and the
// resources built into this test program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/console_message_boxes.h"
#include "platform/files.h"
#include "platform/perf_counter.h"
#include "platform/process.h"
#include "platform/program.h"
#include "platform/resources.h"
#include "testkit/temp_folder.h"
#include "tests/support/recording_message_boxes.h"

namespace platform {
namespace {

using testing_support::RecordedMessageBox;
using testing_support::RecordingMessageBoxes;

std::string AsText(std::span<const std::byte> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(Files, CreateWriteReadAndFolders) {
  const testing_support::TempFolder temp;
  const std::u16string folder = temp.Text() + u"sub folder \u00EEle";
  EXPECT_FALSE(FileExists(folder));
  ASSERT_TRUE(CreateFolder(folder));
  EXPECT_TRUE(FileExists(folder));
  EXPECT_FALSE(CreateFolder(folder)) << "an existing folder is not created again";

  // Paths from the file list use backslashes; they reach the same file on every platform.
  const std::u16string file = folder + u"\\a.bin";
  const std::string content("first\0second", 12);
  ASSERT_TRUE(WriteWholeFile(file, std::as_bytes(std::span(content))));
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(std::filesystem::exists(temp.Path() / u"sub folder \u00EEle" / "a.bin"));
  const std::string shorter = "x";
  ASSERT_TRUE(WriteWholeFile(file, std::as_bytes(std::span(shorter))));
  EXPECT_EQ(AsText(*ReadWholeFile(file)), "x") << "creating anew truncates";

  EXPECT_FALSE(ReadWholeFile(temp.Text() + u"missing").has_value());
  EXPECT_NE(LastErrorCode(), 0u);
  EXPECT_FALSE(OpenForReading(temp.Text() + u"missing", ShareMode::kRead).IsOpen());
}

TEST(Files, HandlesMoveAndCloseOnce) {
  const testing_support::TempFolder temp;
  FileHandle first = CreateAnew(temp.Text() + u"f", ShareMode::kRead);
  ASSERT_TRUE(first.IsOpen());
  FileHandle second = std::move(first);
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(second.Write("abc", 3), 3);
  second.Close();
  EXPECT_FALSE(second.IsOpen());
  FileHandle reader = OpenForReading(temp.Text() + u"f", ShareMode::kRead);
  char buffer[8];
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 3);
  EXPECT_EQ(reader.Read(buffer, sizeof buffer), 0);
}

TEST(Program, KnowsItsOwnPathAndFolder) {
  const std::u16string path = ProgramPath();
  const std::u16string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(folder.back() == u'/' || folder.back() == u'\\');
  EXPECT_EQ(path.substr(0, folder.size()), folder);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path)));
}

TEST(Resources, FindsEmbeddedBytesByIdAndByName) {
  const auto byName = FindResourceData(ResourceType::kRcData, u"TestFont");
  ASSERT_TRUE(byName.has_value());
  EXPECT_EQ(AsText(*byName), "named resource\n");
  EXPECT_EQ(AsText(*FindResourceData(ResourceType::kRcData, u"testfont")), "named resource\n");
  EXPECT_TRUE(FindResourceData(ResourceType::kRcData, std::uint16_t{64832}).has_value());
  EXPECT_FALSE(FindResourceData(ResourceType::kRcData, std::uint16_t{12345}).has_value());
  EXPECT_FALSE(FindResourceData(ResourceType::kRcData, u"").has_value());
  EXPECT_FALSE(FindResourceData(ResourceType::kRcData, u"TestFon").has_value());
}

TEST(MessageBoxes, ConsoleLinesEscapeLineBreaksAndEveryControlCharacter) {
  const std::pair<std::u16string, std::string> kCases[] = {
      {u"C:\\a.txt", "C:\\a.txt"},
      {u"one\r\ntwo\nthree", "one\\ntwo\\nthree"},
      // Letters beyond ASCII stay, also those whose UTF-8 holds the bytes 0x80 to 0x9F.
      {u"caf\u00E9 \u015B\u00A0", "caf\xC3\xA9 \xC5\x9B\xC2\xA0"},
      {u"\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {u"back\rover", "back\\x0Dover"},
      {u"\u009B31m\u0085\u007F", "\\xC2\\x9B31m\\xC2\\x85\\x7F"},
      {std::u16string(u"cut\0here", 8), "cut\\x00here"},
  };
  for (const auto& [text, line] : kCases) {
    EXPECT_EQ(ConsoleMessageBoxes::Line(text, u"32"), "message: [32] " + line);
  }
  EXPECT_EQ(ConsoleMessageBoxes::Line(u"", u"\x1B[31mError"), "message: [\\x1B[31mError] ");
}

TEST(MessageBoxes, RecordsBoxesFromManyThreadsAndRestoresThePreviousPresenter) {
  const RecordingMessageBoxes outer;
  {
    const RecordingMessageBoxes inner;
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([] {
        for (int j = 0; j < 50; ++j) ShowMessageBox(u"t", u"c", MessageIcon::kError);
      });
    }
    threads.clear();
    EXPECT_EQ(inner.Boxes().size(), 200u);
  }
  ShowMessageBox(u"after", u"Warning", MessageIcon::kWarning);
  EXPECT_EQ(outer.Boxes(),
            (std::vector<RecordedMessageBox>{{u"after", u"Warning", MessageIcon::kWarning}}));
}

// The counter's ticks over its frequency measure the same interval as the standard steady clock:
// the counter's interval encloses the steady clock's, so it is never shorter, and a frequency off
// by a unit (milliseconds for microseconds, say) makes it 1,000 times shorter or longer. The upper
// bound leaves seconds for a scheduler that stalls the test between the two readings.
TEST(PerformanceCounter, RunsForwardAtItsFrequency) {
  const double frequency = static_cast<double>(PerformanceFrequency());
  ASSERT_GT(frequency, 0);
  const std::int64_t first = PerformanceCounter();
  const auto steadyFirst = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto steadyLast = std::chrono::steady_clock::now();
  const std::int64_t last = PerformanceCounter();
  const double steady = std::chrono::duration<double>(steadyLast - steadyFirst).count();
  const double counted = static_cast<double>(last - first) / frequency;
  EXPECT_GE(counted, steady * 0.99);
  EXPECT_LT(counted, steady + 5.0);
}

// The tick count against the steady clock as above, in whole milliseconds: a count of the system's
// resolution (16 ms on Windows) less at the most, and never seconds more.
TEST(TickCount, CountsMilliseconds) {
  const std::uint32_t first = TickCount();
  const auto steadyFirst = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto steadyLast = std::chrono::steady_clock::now();
  const std::uint32_t last = TickCount();
  const std::int64_t steady =
      std::chrono::duration_cast<std::chrono::milliseconds>(steadyLast - steadyFirst).count();
  const auto counted = static_cast<std::int64_t>(std::uint32_t{last - first});  // wraps
  EXPECT_GE(counted + 16, steady);
  EXPECT_LT(counted, steady + 5000);
}

TEST(StartProgram, FailsForAProgramThatIsNotThere) {
  const testing_support::TempFolder temp;
  const std::u16string missing = temp.Text() + u"no game.exe";
  EXPECT_FALSE(StartProgram(missing, u"\"" + missing + u"\""));
}

TEST(ExitProcessNowDeathTest, EndsTheProcessWithTheCodeAndFlushedOutput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::fputs("flushed", stderr);
        ExitProcessNow(7);
      },
      testing::ExitedWithCode(7), "flushed");
}

}  // namespace
}  // namespace platform
