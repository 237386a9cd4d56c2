// The strings file as pakwright and the Linux build read it (the rules of the build's CMake reader
// for windres), and the PE string blocks that both executable formats hold.
#include "tools/pakwright/string_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "platform/files.h"
#include "platform/resources.h"
#include "platform/string_block.h"

namespace tools::brand {
namespace {

// Copies the bytes unchanged into a std::string, with no decoding.
std::string Text(const std::vector<std::byte>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Comment and blank lines are skipped and a trailing space is kept. The id 007 reads as 7. "\n"
// becomes a newline, while quotes, a semicolon, brackets and a literal tab stay as they are. "#17"
// is a comment and not id 17. A last line with no newline still counts, and UTF-8 becomes UTF-16,
// the emoji as a surrogate pair. The id 65535 is the highest one accepted.
TEST(StringsFile, ReadsTextsByTheBuildsRules) {
  const StringTable table = ParseStringsFile(
      "# a comment\n"
      "\n"
      "0\tCaladea|Caladea\n"
      "2\tChecking \n"
      "007\tseven\n"
      "16\tFILE IN USE!\\n\\nYour \"game\"; [x]\ttab\n"
      "#17\tnot a text\n"
      "65535\tPost\xC4\x99p \xF0\x9F\x98\x80");
  const StringTable expected = {{0, u"Caladea|Caladea"},
                                {2, u"Checking "},
                                {7, u"seven"},
                                {16, u"FILE IN USE!\n\nYour \"game\"; [x]\ttab"},
                                {65535, u"Post\u0119p \U0001F600"}};
  EXPECT_EQ(table, expected);
  EXPECT_TRUE(ParseStringsFile("").empty());
}

// Line numbers count blank and comment lines, and the message quotes the line as it stands. An id
// too long for any integer type gets the range message, not a parse failure. "\\\\n" is refused:
// an escaped backslash is not the \n escape. ED A0 80 encodes a lone surrogate and counts as not
// UTF-8. Ids are compared as numbers, so 01 repeats 1.
TEST(StringsFile, RefusesALineWithItsNumberAndWhy) {
  const struct {
    std::string_view content;
    const char* message;
  } cases[] = {
      {"1 Hello", "line 1: '1 Hello' is not ID<TAB>TEXT"},
      {"# c\n\tHello", "line 2: '\tHello' is not ID<TAB>TEXT"},
      {"x1\tHi", "line 1: 'x1\tHi' is not ID<TAB>TEXT"},
      {" #1\tHi", "line 1: ' #1\tHi' is not ID<TAB>TEXT"},
      {"12", "line 1: '12' is not ID<TAB>TEXT"},
      {"\n\n\n65536\tBig", "line 4: text 65536 needs an id below 65536"},
      {"123456789012345678901234567890\tBig",
       "line 1: text 123456789012345678901234567890 needs an id below 65536"},
      {"5\t", "line 1: text 5 is empty"},
      {"5\ta\\tb", "line 1: text 5 has a backslash that is not \\n"},
      {"5\tends\\", "line 1: text 5 has a backslash that is not \\n"},
      {"5\ta\\\\n", "line 1: text 5 has a backslash that is not \\n"},
      {"1\tok\n5\t\xFF\xFE", "line 2: text 5 is not UTF-8"},
      {"5\t\xED\xA0\x80", "line 1: text 5 is not UTF-8"},
      {"1\ta\n# c\n01\tb", "line 3: text 1 is given again (first on line 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    try {
      ParseStringsFile(c.content);
      // Reached only when the parse returns normally instead of throwing.
      ADD_FAILURE() << "accepted";
    } catch (const BrandError& error) {
      EXPECT_EQ(std::string_view(error.what()), c.message);
    }
  }
  // A text 65536 units long is refused too; only the type of the exception is checked.
  EXPECT_THROW(ParseStringsFile("5\t" + std::string(65536, 'x')), BrandError);
}

// Puts each encoded block under kStringType, with the block number as its name.
ResourceSet WithBlocks(const StringBlocks& blocks) {
  ResourceSet resources;
  for (const auto& [block, data] : blocks) resources.Put(kStringType, block, data, 0);
  return resources;
}

// A block holds 16 ids and its number is id / 16 + 1. So 0 and 15 go to 1 and 16 goes to 2. 100
// and 111 both give 6 + 1 = 7, and 65535 gives 4095 + 1 = 4096.
TEST(StringBlocks, RoundTripInBlocksOfSixteenIds) {
  const StringTable table = {{0, u"A"},
                             {15, u"fifteen"},
                             {16, u"\U0001F600"},
                             {100, u"sto"},
                             {111, u"Post\u0119p pliku"},
                             {65535, u"last"}};
  const StringBlocks blocks = EncodeStringTable(table);
  std::vector<std::uint16_t> ids;
  for (const auto& [block, data] : blocks) ids.push_back(block);
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 7, 4096}));
  EXPECT_EQ(DecodeStringTable(WithBlocks(blocks)), table);
  // Block 1: "A" as count 1 and one unit, then the fifteen others, 15 "fifteen" last.
  const std::vector<std::byte>& first = blocks.at(1);
  // Count 1 and one unit for "A" give 4 bytes, ids 1 to 14 take a zero count of 2 bytes each, and
  // id 15 adds a count and 7 units: 4 + 28 + 16 = 48. So "fifteen" starts at byte 4 + 28 = 32.
  ASSERT_EQ(first.size(), 2 + 2 + 14 * 2 + 2 + 7 * 2);
  EXPECT_EQ(Text(first).substr(0, 4), std::string("\x01\0A\0", 4));
  EXPECT_EQ(Text(first).substr(32, 4), std::string("\x07\0f\0", 4));
}

TEST(StringBlocks, RefusesDamagedBlocks) {
  const std::vector<std::byte> block = EncodeStringTable({{3, u"three"}}).at(1);
  // Every proper prefix of a good block, from empty up to one byte short, must be refused both by
  // the platform decoder and by DecodeStringTable.
  for (std::size_t size = 0; size < block.size(); ++size) {
    const std::vector<std::byte> cut(block.begin(), block.begin() + size);
    EXPECT_FALSE(platform::DecodeStringBlock(cut)) << "cut to " << size;
    ResourceSet resources;
    resources.Put(kStringType, std::uint16_t{1}, cut, 0);
    EXPECT_THROW(DecodeStringTable(resources), BrandError);
  }
  // Block 0 and block 4097 lie outside 1 to 4096, the range that ids 0 to 65535 fill, and a block
  // with a string name is refused as well.
  for (const ResourceKey& name :
       {ResourceKey{std::uint16_t{0}}, ResourceKey{std::uint16_t{4097}}, ResourceKey{u"STRINGS"}}) {
    ResourceSet resources;
    resources.Put(kStringType, name, block, 0);
    EXPECT_THROW(DecodeStringTable(resources), BrandError);
  }
}

// The kit's own strings file through this reader and encoder gives the very blocks that the build
// put into this test program: windres's STRINGTABLE on Windows, the resource section elsewhere.
TEST(StringBlocks, TheKitsStringsFileEncodesAsTheBuiltProgramHoldsIt) {
  // LAUNCHER_STRINGS_FILE gives the path of the kit's strings file.
  const auto file =
      platform::ReadWholeFile(std::filesystem::path(LAUNCHER_STRINGS_FILE).u16string());
  ASSERT_TRUE(file);
  const StringBlocks blocks = EncodeStringTable(ParseStringsFile(Text(*file)));
  ASSERT_FALSE(blocks.empty());
  for (const auto& [block, data] : blocks) {
    SCOPED_TRACE(block);
    // Each encoded block must be found in this program's own string resources under the same
    // number, with identical bytes.
    const auto built = platform::FindResourceData(platform::ResourceType::kString, block);
    ASSERT_TRUE(built);
    EXPECT_TRUE(std::ranges::equal(*built, data));
  }
}

}  // namespace
}  // namespace tools::brand
