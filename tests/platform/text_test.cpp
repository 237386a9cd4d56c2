/*
 * Tests the text helpers of platform/text.h: UTF-8 and UTF-16 conversion both ways, with each
 * malformed unit replaced by U+FFFD, comparison that ignores letter case, and decimal writing of
 * signed 64-bit numbers.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Utf, ConvertsBothWaysAndReplacesWhatIsMalformed) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
    bool roundTrips;
  };
  // Each malformed byte becomes its own U+FFFD, so the overlong "/" gives two replacement
  // characters and the encoded surrogate three. These cases cannot round-trip, because encoding
  // U+FFFD back gives different bytes. The last case passes its sizes explicitly, so the literals
  // are not cut at the embedded zero.
  const Case cases[] = {
      {"", u"", true},
      {"abc", u"abc", true},
      {"\xC3\xAEle", u"\u00EEle", true},
      {"\xE2\x82\xAC", u"\u20AC", true},
      {"\xF0\x9F\x8E\xAE", u"\U0001F3AE", true},
      {"a\xFF"
       "b",
       u"a\uFFFDb", false},                                      // a byte that starts nothing
      {"\xC3", u"\uFFFD", false},                                // cut sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD", false},                      // overlong "/"
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},            // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // above U+10FFFF
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
    if (c.roundTrips) {
      EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
    }
  }
  // A lone surrogate, high before a plain letter or low with nothing before it, is written as the
  // three-byte UTF-8 form of U+FFFD.
  EXPECT_EQ(Utf8FromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf8FromUtf16(u"x\xDC00"), "x\xEF\xBF\xBD");
}

// Case is ignored beyond ASCII too, and in ordering as well as equality. "apple" sorts before
// "Banana" although plain code-unit order would put 'B' (0x42) before 'a' (0x61). A text sorts
// before any longer text it is a prefix of.
TEST(CompareTextIgnoreCase, IgnoresLetterCaseAndPutsTheEmptyTextFirst) {
  EXPECT_EQ(CompareTextIgnoreCase(u"Data\\a.txt", u"data\\A.TXT"), 0);
  EXPECT_EQ(CompareTextIgnoreCase(u"\u00C9t\u00E9", u"\u00E9T\u00C9"), 0);
  EXPECT_EQ(CompareTextIgnoreCase(u"", u""), 0);
  EXPECT_LT(CompareTextIgnoreCase(u"", u"a"), 0);
  EXPECT_GT(CompareTextIgnoreCase(u"a", u""), 0);
  EXPECT_LT(CompareTextIgnoreCase(u"apple", u"Banana"), 0);
  EXPECT_GT(CompareTextIgnoreCase(u"Cherry", u"banana"), 0);
  EXPECT_LT(CompareTextIgnoreCase(u"bin\\a", u"bin\\ab"), 0);
}

TEST(DecimalText, WritesSignedNumbers) {
  EXPECT_EQ(DecimalText(0), u"0");
  EXPECT_EQ(DecimalText(-32), u"-32");
  // The largest long long is written out in full, with no overflow on the way.
  EXPECT_EQ(DecimalText(9223372036854775807LL), u"9223372036854775807");
}

}  // namespace
}  // namespace platform
