// The lines of the launcher's own message boxes, measured in a font of ten pixels per code unit:
// the text's line breaks, wraps at spaces and inside words too wide alone, characters of two code
// units kept whole, and a text cut to the lines the screen has room for.
#include "ui/message_lines.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

int TenPerUnit(std::u16string_view text) {
  return static_cast<int>(text.size()) * 10;
}

struct Case {
  const char* what;
  std::u16string_view text;
  LineLimits limits;
  std::vector<std::u16string> lines;
};

constexpr LineLimits kFive{50, 20};  // five units a line

const Case kCases[] = {
    {"an empty text is one empty line", u"", kFive, {u""}},
    {"each line break starts a line", u"one\ntwo", kFive, {u"one", u"two"}},
    {"CR LF is one break; an empty line stays", u"one\r\n\r\ntwo", kFive, {u"one", u"", u"two"}},
    {"a final break ends in an empty line", u"ab\n", kFive, {u"ab", u""}},
    {"a line that fits exactly stays whole", u"abcde", kFive, {u"abcde"}},
    {"a wrap at a space drops the space", u"aa bb cc dd", kFive, {u"aa bb", u"cc dd"}},
    {"a word that does not fit goes to the next line", u"aaa bbbb", kFive, {u"aaa", u"bbbb"}},
    {"a run of spaces at a wrap is dropped", u"ab     cd", kFive, {u"ab", u"cd"}},
    {"a word wider than a line breaks where it must",
     u"abcdefghijk",
     kFive,
     {u"abcde", u"fghij", u"k"}},
    {"an indented first line keeps its indent", u"   abcdef", kFive, {u"   ab", u"cdef"}},
    {"wraps go on after a break",
     u"FILE IN USE!\n\nPlease close it",
     {60, 20},
     {u"FILE", u"IN", u"USE!", u"", u"Please", u"close", u"it"}},
    {"a character is never split",
     u"\U0001D11E\U0001D11E\U0001D11E",
     kFive,
     {u"\U0001D11E\U0001D11E", u"\U0001D11E"}},
    {"a character wider than a line still shows", u"ab", {5, 20}, {u"a", u"b"}},
    {"past the count the last line ends in an ellipsis",
     u"a\nb\nc\nd",
     {50, 2},
     {u"a", u"b\u2026"}},
    {"the ellipsis fits the width", u"abcde\nf", {50, 1}, {u"abcd\u2026"}},
    {"the ellipsis does not split a character",
     u"\U0001D11E\U0001D11E\n\U0001D11E",
     {40, 1},
     {u"\U0001D11E\u2026"}},
};

TEST(MessageLines, SplitsWrapsAndCutsTheText) {
  for (const Case& c : kCases) {
    EXPECT_EQ(MessageLines(c.text, c.limits, TenPerUnit), c.lines) << c.what;
  }
}

}  // namespace
}  // namespace ui
