/*
 * Tests the progress, speed and URL texts produced for a transfer, including the cut of an
 * overlong path.
 */
#include "engine/transfer_texts.h"

#include <gtest/gtest.h>

#include "engine/urls.h"
#include "platform/text.h"
#include "tests/support/recording_message_boxes.h"

namespace engine {
namespace {

TEST(StreamDownloadText, SwitchesToGigabytesAboveOneBillionBytes) {
  struct Case {
    std::int64_t received;
    std::int64_t total;
    std::u16string_view text;
  };
  // Up to 1,000,000,000 bytes the amounts show whole megabytes of a million bytes; above that they
  // show gigabytes to one decimal. The percentage rounds down, so 999 of 1000 shows 99%, and a
  // total of zero shows 100%.
  const Case cases[] = {
      {52'428'800, 734'003'200, u"52 MB of 734 MB (7%)"},
      {1'500'000'000, 2'000'000'000, u"1.5 GB of 2.0 GB (75%)"},
      {1'000'000'000, 1'000'000'000, u"1000 MB of 1000 MB (100%)"},
      {1'000'000'001, 1'000'000'001, u"1.0 GB of 1.0 GB (100%)"},
      {0, 5, u"0 MB of 0 MB (0%)"},
      {999, 1000, u"0 MB of 0 MB (99%)"},
      {6'000'000'000'000, 8'000'000'000'000, u"6000.0 GB of 8000.0 GB (75%)"},
      {10, 0, u"0 MB of 0 MB (100%)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    EXPECT_EQ(StreamDownloadText(c.received, c.total), c.text);
  }
}

TEST(ListDownloadText, ShowsTenthsOfMegabytes) {
  // Tenths of a million bytes: 123,456 bytes shows 0.1 MB.
  EXPECT_EQ(ListDownloadText(123'456, 2'000'000), u"0.1 MB of 2.0 MB");
  EXPECT_EQ(ListDownloadText(0, 0), u"0.0 MB of 0.0 MB");
}

TEST(SpeedText, PicksItsUnitAtTheBoundaries) {
  // Below 1,000 the speed shows whole bytes a second, below a million whole kilobytes, then
  // megabytes to one decimal; 999,499 still shows 999 KB/s.
  const std::pair<double, std::u16string_view> cases[] = {
      {0, u"0 B/s"},          {999.4, u"999 B/s"},      {1000, u"1 KB/s"},
      {999'499, u"999 KB/s"}, {1'000'000, u"1.0 MB/s"}, {123'456'789, u"123.5 MB/s"},
  };
  for (const auto& [speed, text] : cases) {
    SCOPED_TRACE(speed);
    EXPECT_EQ(SpeedText(speed), text);
  }
}

TEST(Urls, EscapeAsTheServerExpects) {
  const std::u16string base = u"http://patch.example/z/";
  EXPECT_EQ(ListUrl(base), "http://patch.example/z/files.xml");
  // Backslashes become slashes, every other byte outside letters, digits and ~_-. is
  // percent-escaped from its UTF-8, and .bz2 is appended.
  EXPECT_EQ(PerFileUrl(base, u"data\\maps\\\u00EEle 01.dat"),
            "http://patch.example/z/data/maps/%C3%AEle%2001.dat.bz2");
  EXPECT_EQ(PerFileUrl(base, u"a~b_c-d.e\\Tom & Jerry+%.txt"),
            "http://patch.example/z/a~b_c-d.e/Tom%20%26%20Jerry%2B%25.txt.bz2");
  // For the launcher the separator is escaped as %2F, so its whole path stays one URL segment.
  EXPECT_EQ(LauncherUrl(base, u"bin\\up.exe"), "http://patch.example/z/bin%2Fup.exe.bz2");
  EXPECT_EQ(PercentEscape(std::string("\x00\xff/", 3)), "%00%FF%2F");
}

TEST(Urls, AnOverlongPathIsCutWithAWarning) {
  const testing_support::RecordingMessageBoxes boxes;
  const std::string url = PerFileUrl(u"http://x/", std::u16string(5000, u'a'));
  // The 5,000-letter path is cut to 4,095 bytes, the same limit ToUtf8 applies, before .bz2 is
  // appended.
  EXPECT_EQ(url, "http://x/" + std::string(4095, 'a') + ".bz2");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, u"Warning");
}

}  // namespace
}  // namespace engine
