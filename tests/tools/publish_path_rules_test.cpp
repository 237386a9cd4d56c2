#include "tools/publish/path_rules.h"

#include <gtest/gtest.h>

#include "engine/path_safety.h"
#include "platform/text.h"

namespace publish {
namespace {

struct PathCase {
  const char* path;
  bool safe;
};

constexpr PathCase kPaths[] = {
    {"game.exe", true},
    {"data\\maps\\\xC3\xAEle 01.dat", true},
    {"a&b\\it's (1).txt", true},
    {".hidden\\x", true},
    {"CONSOLE.txt", true},
    {"COM10", true},
    {"COM0", false},
    {"\\rooted.txt", false},
    {"C:\\absolute.txt", false},
    {"a\\..\\b", false},
    {"..\\b", false},
    {"a\\.\\b", false},
    {"a\\\\b", false},
    {"a\\", false},
    {"CON", false},
    {"data\\nul.txt", false},
    {"Com1.log", false},
    {"lpt9", false},
    {"COM\xC2\xB9", false},
    {"lpt\xC2\xB3.txt", false},
    {"aux .txt", false},
    {"CONOUT$", false},
    {"a<b", false},
    {"a>b", false},
    {"a\"b", false},
    {"a|b", false},
    {"a?b", false},
    {"a*b", false},
    {"a/b", false},
    {"tab\there", false},
    {"trailing.", false},
    {"trailing \\x", false},
    {"\xFF\xFE", false},
};

TEST(PublishPathRules, RefusesWhatAPlayersMachineCannotHoldSafely) {
  for (const PathCase& row : kPaths) {
    SCOPED_TRACE(row.path);
    const auto reason = UnsafePathReason(row.path);
    EXPECT_EQ(!reason.has_value(), row.safe) << reason.value_or("");
    if (row.safe) {
      EXPECT_TRUE(engine::IsSafeRelativePath(platform::Utf16FromUtf8(row.path)))
          << "the launcher must accept every path that publish lets through";
    }
  }
}

TEST(PublishPathRules, RefusesPathsTooLongForTheLaunchersConversion) {
  EXPECT_FALSE(UnsafePathReason(std::string(4091, 'a')).has_value());
  EXPECT_TRUE(UnsafePathReason(std::string(4092, 'a')).has_value());
}

}  // namespace
}  // namespace publish
