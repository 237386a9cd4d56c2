/*
 * Tests the scripts that replace a running launcher: UpdateBatText for Windows and UpdateShText
 * for a POSIX shell, both built from an UpdateScriptInput, along with IsScriptSafeName, which
 * judges whether a name may appear in them.
 */
#include "engine/update_script.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(UpdateBatText, HasTheEightLinesWhenTheSuccessorWaitsAsNew) {
  // The fields, as the expected text uses them, are the process to end, the running launcher, the
  // successor, whether the successor waits under a .new name, and the game folder.
  const UpdateScriptInput input{4242, u"launcher.exe", u"launcher.exe", true, u"C:\\Game\\"};
  EXPECT_EQ(UpdateBatText(input),
            "@echo off\r\n"
            "\"%SystemRoot%\\System32\\chcp.com\" 65001\r\n"
            "\"%SystemRoot%\\System32\\taskkill.exe\" /PID 4242\r\n"
            "\"%SystemRoot%\\System32\\PING.EXE\" 127.0.0.1 -n 3 > nul\r\n"
            "del \"launcher.exe\"\r\n"
            "ren \"launcher.exe.new\" \"launcher.exe\"\r\n"
            "start \"\" \"launcher.exe\"\r\n"
            "del update.bat\r\n");
}

TEST(UpdateBatText, StartsASuccessorUnderANewNameWithoutRenaming) {
  // With false, the ren line is left out and the successor starts under its own name; the chcp
  // 65001 line lets its non-ASCII letters pass as UTF-8 bytes.
  const UpdateScriptInput input{7, u"launcher.exe", u"bin\\\u00EEle up.exe", false, u"C:\\G\\"};
  EXPECT_EQ(UpdateBatText(input),
            "@echo off\r\n\"%SystemRoot%\\System32\\chcp.com\" 65001\r\n"
            "\"%SystemRoot%\\System32\\taskkill.exe\" /PID 7\r\n"
            "\"%SystemRoot%\\System32\\PING.EXE\" 127.0.0.1 -n 3 > nul\r\n"
            "del \"launcher.exe\"\r\n"
            "start \"\" \"bin\\\xC3\xAEle up.exe\"\r\n"
            "del update.bat\r\n");
}

TEST(UpdateShText, QuotesEveryPathForTheShell) {
  // Each path has its backslashes turned into slashes and is single-quoted, with an inner quote
  // closed, escaped and reopened. The script waits up to 25 checks of 0.2 seconds for the old
  // process, both before and after kill.
  const UpdateScriptInput input{99, u"launcher", u"bin\\it's $x", true, u"/opt/g ame/"};
  EXPECT_EQ(UpdateShText(input),
            "#!/bin/sh\n"
            "cd '/opt/g ame/' || exit 1\n"
            "wait_old() { i=0; while kill -0 99 2>/dev/null && [ $i -lt 25 ]; do sleep 0.2; "
            "i=$((i+1)); done; }\n"
            "wait_old\n"
            "kill 99 2>/dev/null\n"
            "wait_old\n"
            "rm -f -- 'launcher'\n"
            "mv -f -- 'bin/it'\\''s $x.new' 'bin/it'\\''s $x'\n"
            "chmod +x -- 'bin/it'\\''s $x'\n"
            "(setsid './bin/it'\\''s $x' >/dev/null 2>&1 &)\n"
            "rm -f -- update.sh\n");
}

TEST(IsScriptSafeName, RefusesWhatTheInterpreterReadsEvenInQuotes) {
  for (const std::u16string_view name :
       {u"launcher.exe", u"bin\\up date.exe", u"Tom & Jerry (1).exe", u"\u00EEle.exe"}) {
    EXPECT_TRUE(IsScriptSafeName(name));
  }
  // Double quotes, percent signs, exclamation marks, carets and control characters are refused, as
  // is the empty name, while spaces, ampersands and parentheses pass.
  for (const std::u16string_view name : {u"", u"a\"b.exe", u"100%.exe", u"%PATH%.exe", u"a!b.exe",
                                         u"a^b.exe", u"a\r\nb.exe", u"a\tb.exe"}) {
    EXPECT_FALSE(IsScriptSafeName(name));
  }
}

}  // namespace
}  // namespace engine
