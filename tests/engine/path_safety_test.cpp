/*
 * Tests IsSafeRelativePath against lists of UTF-16 paths. Ordinary game-relative paths are
 * accepted. Paths are refused when they climb out of the folder, are rooted, name a drive, share,
 * device or stream, hold names Windows would not keep as written, or run past a length limit
 * counted in UTF-8 bytes. Each failure prints the offending path as UTF-8 so the case can be
 * found.
 */
#include "engine/path_safety.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace engine {
namespace {

TEST(IsSafeRelativePath, AcceptsOrdinaryGamePaths) {
  // The empty path is accepted. Dots are accepted inside a name ("..data", "a..b") and as a lone
  // "." segment. Names that only resemble devices are accepted too: com10, lpt, console.log,
  // nul_backup.
  for (const std::u16string_view path :
       {u"", u"game.exe", u"bin\\game.exe", u"data/maps/a.map", u"..data\\a", u"a..b\\c",
        u"Tom & Jerry\\a b.txt", u"\u00EEle\\caf\u00E9.txt", u"console.log", u"com10", u"lpt",
        u"nul_backup\\x", u".\\a", u"a\\.hidden"}) {
    EXPECT_TRUE(IsSafeRelativePath(path)) << platform::Utf8FromUtf16(path);
  }
}

TEST(IsSafeRelativePath, RefusesWhatReachesOutsideTheGameFolder) {
  // A ".." segment is refused even padded with spaces or as "...". Device names are refused in any
  // case, with an extension or a trailing space, and so are conin$ and conout$. Any colon is
  // refused, from a drive letter or a stream name.
  for (const std::u16string_view path : {u"..",
                                         u"..\\game.exe",
                                         u"bin\\..\\..\\x",
                                         u"bin/../../x",
                                         u"a\\..",
                                         u"...\\x",
                                         u".. \\x",
                                         u". .\\x",
                                         u"\\Windows\\x.dll",
                                         u"/etc/passwd",
                                         u"\\\\server\\share\\x",
                                         u"\\\\?\\C:\\x",
                                         u"C:\\x",
                                         u"C:x",
                                         u"c:",
                                         u"a\\b:stream",
                                         u"CON",
                                         u"con.txt",
                                         u"bin\\Nul",
                                         u"aux .dat",
                                         u"COM1",
                                         u"lpt9.log",
                                         u"conin$",
                                         u"CONOUT$\\x"}) {
    EXPECT_FALSE(IsSafeRelativePath(path)) << platform::Utf8FromUtf16(path);
  }
}

// Names that a Windows machine would not hold as written: the launcher refuses them as publish
// does.
TEST(IsSafeRelativePath, RefusesWhatWindowsWouldNotHoldAsWritten) {
  // Refused here: control characters, a component ending in a dot or space, COM or LPT followed by
  // a superscript digit, and each of < > " | ? *.
  for (const std::u16string_view path :
       {u"tab\there", u"bin\\bell\u0007.dat", u"new\nline\\x", u"trailing.", u"bin\\trailing \\x",
        u"data\\name.\\x", u"COM\u00B9", u"lpt\u00B2.txt", u"bin\\Com\u00B3 .log", u"a<b", u"a>b",
        u"a\"b", u"a|b", u"a?b", u"a*b"}) {
    EXPECT_FALSE(IsSafeRelativePath(path)) << platform::Utf8FromUtf16(path);
  }
}

TEST(IsSafeRelativePath, RefusesPathsTooLongForTheLaunchersRequests) {
  // 4091 one-byte characters pass and 4092 fail, so the bound is 4091 UTF-8 bytes.
  EXPECT_TRUE(IsSafeRelativePath(std::u16string(4091, u'a')));
  EXPECT_FALSE(IsSafeRelativePath(std::u16string(4092, u'a')));
  // The limit counts UTF-8 bytes: 1,363 three-byte characters fit, 1,364 do not.
  EXPECT_TRUE(IsSafeRelativePath(std::u16string(1363, u'\u20AC')));
  // 1364 euro signs take 1364 × 3 = 4092 bytes, one past the bound; 1363 take 4089.
  EXPECT_FALSE(IsSafeRelativePath(std::u16string(1364, u'\u20AC')));
}

}  // namespace
}  // namespace engine
