#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "app/cli/cli_options.h"
#include "app/cli/terminal_display.h"

namespace cli {
namespace {

TEST(CliOptions, ReadsEveryFlagAndRefusesUnknownOnes) {
  std::ostringstream err;
  const auto options = ParseCliOptions({u"--full-check", u"--address", u"http://x/", u"--game-exe",
                                        u"bin\\game.exe", u"--dir", u"/games/z"},
                                       err);
  ASSERT_TRUE(options.has_value());
  EXPECT_TRUE(options->fullCheck);
  EXPECT_EQ(options->address, u"http://x/");
  EXPECT_EQ(options->gameExe, u"bin\\game.exe");
  EXPECT_EQ(options->dir, u"/games/z");
  EXPECT_FALSE(ParseCliOptions({}, err)->address.has_value());

  for (const std::vector<std::u16string>& bad :
       std::vector<std::vector<std::u16string>>{{u"--address"}, {u"--fast"}, {u"extra"}}) {
    std::ostringstream why;
    EXPECT_FALSE(ParseCliOptions(bad, why).has_value());
    EXPECT_NE(why.str().find("usage: launcher-cli"), std::string::npos);
  }
}

TEST(TerminalDisplay, DrawsBarsWithTheirPercentage) {
  EXPECT_EQ(TerminalDisplay::Bar(50, 100, 10), "[#####     ]  50%");
  EXPECT_EQ(TerminalDisplay::Bar(0, 0, 4), "[    ]   0%");
  EXPECT_EQ(TerminalDisplay::Bar(7, 5, 4), "[####] 100%");
  EXPECT_EQ(TerminalDisplay::Bar(3'000'000'000'000, 6'000'000'000'000, 2), "[# ]  50%");
}

TEST(TerminalDisplay, PlainOutputHasStatusLinesAndThrottledProgress) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  TerminalDisplay display(out, false);
  display.Status("Downloading updates list");
  ProgressState state;
  state.download = "1 MB of 2 MB (50%)";
  state.speed = "1.0 MB/s";
  display.Progress(state);
  state.download = "2 MB of 2 MB (100%)";
  display.Progress(state);  // within the second: not printed
  display.Status("Download complete, You may start the game");
  std::rewind(out);
  char text[512] = {};
  const std::size_t length = std::fread(text, 1, sizeof text - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(text, length),
            "status: Downloading updates list\n"
            "progress: 1 MB of 2 MB (50%)  1.0 MB/s\n"
            "status: Download complete, You may start the game\n");
}

}  // namespace
}  // namespace cli
