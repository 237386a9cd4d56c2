// The string table built into this test program from resources/strings.txt: the same texts reach
// the program through LoadStringW on Windows and through its resource section's string blocks
// elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "app/language_texts.h"
#include "platform/string_table.h"

namespace platform {
namespace {

TEST(StringTable, EnglishBlockIsTheEngineTexts) {
  const auto& english = app::EnglishTexts();
  for (std::uint32_t id = 0; id < english.size(); ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(LoadResourceString(id), english[id]);
  }
  EXPECT_EQ(LoadResourceString(0), u"Caladea|Caladea");
  EXPECT_EQ(LoadResourceString(2), u"Checking ") << "trailing blanks are part of the text";
  EXPECT_NE(LoadResourceString(16).find(u"FILE IN USE!\n\nYour game"), std::u16string::npos);
}

TEST(StringTable, SecondBlockSharesFontAndMessagesAndMarksArguments) {
  for (std::uint32_t id : {0u, 16u, 17u}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(LoadResourceString(100 + id), LoadResourceString(id));
  }
  for (std::uint32_t id : {102u, 104u, 105u}) {
    SCOPED_TRACE(id);
    EXPECT_NE(LoadResourceString(id).find(u"%s"), std::u16string::npos);
  }
  for (std::uint32_t id = 100; id <= 117; ++id) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(LoadResourceString(id).empty());
  }
  // Text beyond ASCII arrives as UTF-16 on both builds.
  EXPECT_EQ(LoadResourceString(111), u"Post\u0119p pliku");
  EXPECT_EQ(LoadResourceString(106),
            u"Pobieranie zako\u0144czone, mo\u017Cesz uruchomi\u0107 gr\u0119");
}

TEST(StringTable, IdsOutsideTheBlocksAreEmpty) {
  for (std::uint32_t id : {18u, 99u, 118u, 200u, 65535u, 65536u + 1u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(LoadResourceString(id), u"");
  }
}

}  // namespace
}  // namespace platform
