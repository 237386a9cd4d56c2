/*
 * Tests FromUtf8 and ToUtf8, which convert between UTF-8 and UTF-16 and cap their results at a
 * fixed length; whenever a result reaches that cap, a warning box quotes the whole source.
 */
#include "engine/text_conversions.h"

#include <gtest/gtest.h>

#include "tests/support/recording_message_boxes.h"

namespace engine {
namespace {

using platform::MessageIcon;
using testing_support::RecordedMessageBox;

TEST(FromUtf8, WarnsWhenTheResultReachesTheBufferLimit) {
  struct Case {
    std::size_t units;  // length of an ASCII source
    bool warned;
    std::size_t result;
  };
  // A result of 8,190 units passes silently; reaching 8,191 warns even when nothing is cut, and
  // longer sources are cut to 8,191 units.
  const Case cases[] = {{0, false, 0},      {8189, false, 8189}, {8190, false, 8190},
                        {8191, true, 8191}, {8192, true, 8191},  {20000, true, 8191}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // The recorder is made inside the loop so that each case sees only its own boxes.
    const testing_support::RecordingMessageBoxes recorder;
    const std::string source(c.units, 'a');
    EXPECT_EQ(FromUtf8(source), std::u16string(c.result, u'a'));
    const auto boxes = recorder.Boxes();
    if (c.warned) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0],
                (RecordedMessageBox{u"Too long: \"" + std::u16string(c.units, u'a') + u"\"",
                                    u"Warning", MessageIcon::kWarning}));
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

TEST(FromUtf8, CountsCodeUnitsNotBytes) {
  const testing_support::RecordingMessageBoxes recorder;
  // 4,095 two-byte letters are 8,190 bytes but 4,095 code units: far below the limit.
  std::string accents;
  for (int i = 0; i < 4095; ++i) accents += "\xC3\xA9";
  // The limit counts UTF-16 units, so these 8,190 bytes convert whole and without a warning.
  EXPECT_EQ(FromUtf8(accents), std::u16string(4095, u'\u00E9'));
  // 4,096 astral characters are 8,192 code units: cut to the first 8,191.
  std::string astral;
  for (int i = 0; i < 4096; ++i) astral += "\xF0\x9F\x8E\xAE";
  EXPECT_EQ(FromUtf8(astral).size(), 8191u);
  EXPECT_EQ(recorder.Boxes().size(), 1u);
}

TEST(ToUtf8, WarnsAndCutsAtACharacterBoundary) {
  struct Case {
    std::u16string text;
    bool warned;
    std::size_t bytes;
  };
  // For ToUtf8 the limit counts bytes. 2,047 two-byte letters make 4,094 bytes and pass. For 2,048
  // letters, the last would reach 4,096 bytes, so it is dropped, leaving 4,094 with a warning.
  // 1,365 three-byte letters reach exactly 4,095 bytes, and reaching 4,095 already warns.
  const Case cases[] = {
      {std::u16string(4094, u'a'), false, 4094},     {std::u16string(4095, u'a'), true, 4095},
      {std::u16string(5000, u'a'), true, 4095},      {std::u16string(2047, u'\u00E9'), false, 4094},
      {std::u16string(2048, u'\u00E9'), true, 4094},  // 4,096 bytes: the last letter would not fit
      {std::u16string(1365, u'\u20AC'), true, 4095},  // 4,095 bytes of three-byte letters
      {std::u16string(1366, u'\u20AC'), true, 4095},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    const testing_support::RecordingMessageBoxes recorder;
    const std::string result = ToUtf8(c.text);
    EXPECT_EQ(result.size(), c.bytes);
    EXPECT_EQ(recorder.Boxes().size(), c.warned ? 1u : 0u);
    if (c.warned) {
      // The warning quotes the whole text as given, not the cut result.
      EXPECT_EQ(recorder.Boxes()[0].text, u"Too long: \"" + c.text + u"\"");
    }
  }
}

TEST(ToUtf8, ConvertsPathsForUrls) {
  // Backslashes and spaces pass through unchanged; only the non-ASCII letter becomes two bytes.
  EXPECT_EQ(ToUtf8(u"\u00EEle\\bin up.exe"), "\xC3\xAEle\\bin up.exe");
  EXPECT_EQ(FromUtf8("\xC3\xAEle"), u"\u00EEle");
}

}  // namespace
}  // namespace engine
