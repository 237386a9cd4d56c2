/*
 * Tests the functions that create, open, read, move and remove files only below a given folder.
 * The first tests run ordinary cases: truncating creation, capped reads of regular files, and
 * refusing paths that climb out with "..". The LinkBeneath fixture then plants symbolic links
 * below a game folder that point into a separate outside folder. It checks that creating through
 * them throws a refusal naming the link, that reads return nothing, and that moves and removals
 * fail. It also checks that the outside folder never changes.
 */
#include "platform/beneath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "testkit/temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool WriteThrough(FileHandle& file, const std::string& text) {
  // True only when every byte was written.
  return file.Write(text.data(), text.size()) == static_cast<std::int64_t>(text.size());
}

TEST(Beneath, CreatesTruncatesMovesAndRemovesBelowTheFolder) {
  const testing_support::TempFolder folder;
  fs::create_directories(folder.Path() / "data" / "sub");
  WriteText(folder.Path() / "data" / "sub" / "a.txt", "old and longer");
  {
    // Creating over the existing file truncates it: "old and longer" becomes just "new".
    FileHandle file = CreateBeneath(folder.Text(), u"data\\sub\\a.txt", ShareMode::kRead);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(WriteThrough(file, "new"));
  }
  EXPECT_EQ(Content(folder.Path() / "data" / "sub" / "a.txt"), "new");
  WriteText(folder.Path() / "data" / "b.part", "moved");
  EXPECT_TRUE(MoveIntoPlaceBeneath(folder.Text(), u"data\\b.part", u"data\\b"));
  EXPECT_EQ(Content(folder.Path() / "data" / "b"), "moved");
  EXPECT_FALSE(fs::exists(folder.Path() / "data" / "b.part"));
  EXPECT_TRUE(RemoveBeneath(folder.Text(), u"data\\b"));
  EXPECT_FALSE(fs::exists(folder.Path() / "data" / "b"));
  EXPECT_FALSE(RemoveBeneath(folder.Text(), u"data\\b")) << "nothing left to remove";
  // Missing intermediate folders are not made, so nothing opens.
  EXPECT_FALSE(CreateBeneath(folder.Text(), u"no\\such\\a.txt", ShareMode::kRead).IsOpen());
}

std::string AsText(const std::optional<std::vector<std::byte>>& bytes) {
  // "(nothing)" tells a failed read apart from an empty one: a limit of 0 reads "".
  return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size())
               : "(nothing)";
}

TEST(Beneath, ReadsAtMostTheStartOfARegularFile) {
  const testing_support::TempFolder folder;
  fs::create_directories(folder.Path() / "data" / "sub");
  WriteText(folder.Path() / "data" / "a.txt", "0123456789");
  // Forward slashes work like backslashes. A ".." segment is refused even when the path would
  // resolve back inside, and folders read as nothing.
  const struct {
    std::u16string relative;
    std::size_t limit;
    std::string read;
  } kCases[] = {
      {u"data\\a.txt", 4, "0123"},
      {u"data/a.txt", 100, "0123456789"},  // never more than the file holds
      {u"data\\a.txt", 0, ""},
      {u"data\\missing.txt", 8, "(nothing)"},
      {u"data\\sub", 8, "(nothing)"},  // a folder
      {u"no\\a.txt", 8, "(nothing)"},
      {u"data\\..\\data\\a.txt", 8, "(nothing)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.relative.begin(), c.relative.end()));
    EXPECT_EQ(AsText(ReadFileStartBeneath(folder.Text(), c.relative, c.limit)), c.read);
  }
}

TEST(Beneath, NeverClimbsOutOfTheFolder) {
  const testing_support::TempFolder outer;
  fs::create_directories(outer.Path() / "game");
  // The empty last part leaves a trailing separator on the folder text.
  const std::u16string game = (outer.Path() / "game" / "").u16string();
  EXPECT_FALSE(CreateBeneath(game, u"..\\escaped", ShareMode::kRead).IsOpen());
  EXPECT_FALSE(fs::exists(outer.Path() / "escaped"));
}

// A link on the way, planted after any check the caller made: whatever is opened, removed or moved
// through it would land where it points.
class LinkBeneath : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(outside);
    WriteText(outside / "victim.txt", "system file");
    fs::create_directories(game.Path() / "data");
  }

  // Plants `name` (below the game folder) as a link to the outside folder or, with `toFile`, to
  // the victim; false when this system makes no link (Wine's CreateSymbolicLinkW reports success
  // and makes nothing).
  bool Plant(const fs::path& name, bool toFile) {
    std::error_code error;
    if (toFile) {
      fs::create_symlink(outside / "victim.txt", game.Path() / name, error);
    } else {
      fs::create_directory_symlink(outside, game.Path() / name, error);
    }
    // Both checks are needed because a link call can report success without making a link.
    return !error && fs::is_symlink(game.Path() / name);
  }

  void ExpectOutsideUntouched() {
    EXPECT_EQ(Content(outside / "victim.txt"), "system file");
    // Exactly one entry means nothing new was created or moved into the outside folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
  }

  testing_support::TempFolder game;
  // A separate temporary folder keeps the outside target away from the game folder.
  testing_support::TempFolder world;
  fs::path outside = world.Path() / "outside";
};

TEST_F(LinkBeneath, CreatingThroughALinkIsRefusedByName) {
  const struct {
    const char* link;  // planted below the game folder
    bool toFile;
    std::u16string relative;  // what is created
    std::u16string named;     // the path the refusal names, below the game folder
  } kCases[] = {
      {"a.txt", true, u"a.txt", u"a.txt"},
      {"data/victim.txt", true, u"data\\victim.txt", u"data\\victim.txt"},
      {"linked", false, u"linked\\victim.txt", u"linked"},
      {"data/deeper", false, u"data\\deeper\\new.txt", u"data\\deeper"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.link);
    if (!Plant(c.link, c.toFile)) GTEST_SKIP() << "no links can be made here";
    try {
      CreateBeneath(game.Text(), c.relative, ShareMode::kRead);
      ADD_FAILURE() << "the link was followed";
    } catch (const Exception& refusal) {
      // The refusal names the link on the path rather than the whole relative path:
      // "linked\\victim.txt" names "linked".
      EXPECT_EQ(refusal.Message(),
                u"Refused to write through a link: \"" + game.Text() + c.named + u"\"");
    }
    ExpectOutsideUntouched();
    // Removing the link itself lets the next case plant its own.
    fs::remove(game.Path() / c.link);
  }
}

TEST_F(LinkBeneath, ReadingThroughALinkReadsNothing) {
  const struct {
    const char* link;  // planted below the game folder
    bool toFile;
    std::u16string relative;  // what is read
  } kCases[] = {
      {"a.txt", true, u"a.txt"},
      {"linked", false, u"linked\\victim.txt"},
      {"data/deeper", false, u"data\\deeper\\victim.txt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.link);
    if (!Plant(c.link, c.toFile)) GTEST_SKIP() << "no links can be made here";
    // Both a regular open and a capped read must refuse a path through a link.
    EXPECT_FALSE(OpenRegularBeneath(game.Text(), c.relative, ShareMode::kRead).IsOpen());
    EXPECT_EQ(AsText(ReadFileStartBeneath(game.Text(), c.relative, 100)), "(nothing)");
    fs::remove(game.Path() / c.link);
  }
}

TEST_F(LinkBeneath, RemovingOrMovingThroughALinkedFolderFails) {
  if (!Plant("linked", false)) GTEST_SKIP() << "no links can be made here";
  WriteText(outside / "b.part", "planted");
  // Both calls must fail, leaving the victim and the planted file as they were.
  EXPECT_FALSE(RemoveBeneath(game.Text(), u"linked\\victim.txt"));
  EXPECT_FALSE(MoveIntoPlaceBeneath(game.Text(), u"linked\\b.part", u"linked\\victim.txt"));
  EXPECT_EQ(Content(outside / "victim.txt"), "system file");
  EXPECT_EQ(Content(outside / "b.part"), "planted");
}

TEST_F(LinkBeneath, ALinkAtTheNameItselfIsReplacedByAMoveNotFollowed) {
  if (!Plant("a.txt", true)) GTEST_SKIP() << "no links can be made here";
  WriteText(game.Path() / "a.part", "fresh");
  // The move replaces the link at the target name with the fresh file, so the victim outside keeps
  // its content.
  EXPECT_TRUE(MoveIntoPlaceBeneath(game.Text(), u"a.part", u"a.txt"));
  EXPECT_FALSE(fs::is_symlink(game.Path() / "a.txt"));
  EXPECT_EQ(Content(game.Path() / "a.txt"), "fresh");
  ExpectOutsideUntouched();
}

}  // namespace
}  // namespace platform
