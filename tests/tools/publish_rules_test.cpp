#include "tools/publish/publish_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace publish {
namespace {

struct GlobCase {
  const char* pattern;
  const char* path;
  bool matches;
};

constexpr GlobCase kGlobs[] = {
    {"*.exe", "game.exe", true},
    {"*.exe", "bin/game.exe", true},  // no separator: the file name in every folder
    {"*.EXE", "bin/Game.exe", true},
    {"bin/*.exe", "bin/game.exe", true},
    {"bin/*.exe", "bin/sub/game.exe", false},
    {"bin/*.exe", "game.exe", false},
    {"bin/**", "bin/sub/deep/x.dat", true},
    {"bin/**/x.dat", "bin/x.dat", true},
    {"bin/**/x.dat", "bin/a/b/x.dat", true},
    {"**/x.dat", "x.dat", true},
    {"data/?.pak", "data/1.pak", true},
    {"data/?.pak", "data/12.pak", false},
    {"data/?.pak", "data/\xC3\xAE.pak", true},
    {"data/?", "data/a/b", false},
    {"config\\user.cfg", "config/user.cfg", true},
    {"config/user.cfg", "other/config/user.cfg", false},
    {"maps/*", "maps/a b.map", true},
};

TEST(PublishRules, GlobsMatchAsTheReadmeSays) {
  for (const GlobCase& row : kGlobs) {
    SCOPED_TRACE(std::string(row.pattern) + " ~ " + row.path);
    EXPECT_EQ(GlobMatches(row.pattern, row.path), row.matches);
  }
}

TEST(PublishRules, ReadsKindsAndPatternsAndMatchesListPaths) {
  const PublishRules rules = ReadPublishRules(
      "# critical files are hashed at every start\n"
      "critical bin/*.exe\r\n"
      "\n"
      "  once   config/user settings.cfg  \n"
      "critical *.dll\n"
      "exec bin/game\n"
      "exec\t*.sh\n");
  EXPECT_TRUE(rules.IsCritical("bin\\game.exe"));
  EXPECT_TRUE(rules.IsCritical("bin\\plugins\\a.dll"));
  EXPECT_FALSE(rules.IsCritical("game.exe"));
  EXPECT_TRUE(rules.IsOnce("config\\user settings.cfg"));
  EXPECT_FALSE(rules.IsOnce("bin\\game.exe"));
  EXPECT_TRUE(rules.IsExec("bin\\game"));
  EXPECT_TRUE(rules.IsExec("tools\\run.sh"));
  EXPECT_FALSE(rules.IsExec("bin\\game.exe"));
  EXPECT_FALSE(rules.IsCritical("bin\\game"));
}

TEST(PublishRules, NamesTheLineOfAFault) {
  const char* const kBad[] = {"critical\n", "hashed *.exe\n", "once\t \n", "exec\n",
                              "executable game\n"};
  for (const char* text : kBad) {
    SCOPED_TRACE(text);
    try {
      ReadPublishRules(std::string("# rules\n") + text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace publish
