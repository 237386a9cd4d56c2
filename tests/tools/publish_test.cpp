#include "tools/publish/publish_command.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "engine/file_list_parser.h"
#include "platform/text.h"
#include "testkit/file_helpers.h"
#include "testkit/temp_folder.h"
#include "tests/support/publish_run.h"
#include "tests/support/recording_message_boxes.h"
#include "tools/publish/file_digest.h"
#include "tools/publish/utf8_paths.h"

namespace publish {
namespace {

namespace fs = std::filesystem;
using testing_support::PublishRun;
using testing_support::ReadFile;
using testing_support::WriteFile;

std::string Bunzip2(const std::string& compressed) {
  std::string out(1 << 20, '\0');
  auto length = static_cast<unsigned>(out.size());
  EXPECT_EQ(BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char*>(compressed.data()),
                                       static_cast<unsigned>(compressed.size()), 0, 0),
            BZ_OK);
  out.resize(length);
  return out;
}

// A second name for the file now at `path`: whether `path` still names that file later tells
// whether it was written anew (a new file renamed into place) or left alone.
fs::path KeepName(const fs::path& path, const fs::path& keep) {
  fs::create_hard_link(path, keep);
  return keep;
}

// Whether the .bz2 of every entry of the list is in place with its listed size.
void ExpectEveryListedBz2(const fs::path& out) {
  const testing_support::RecordingMessageBoxes boxes;
  engine::FileSet files;
  engine::File self;
  ASSERT_TRUE(engine::ParseFileList(ReadFile(out / "files.xml"), files, self));
  for (const engine::File& file : files) {
    std::string relative = platform::Utf8FromUtf16(file.path) + ".bz2";
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::error_code missing;
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(out / PathFromUtf8(relative), missing)),
              file.size)
        << relative;
  }
}

// A game folder, an output folder and the list that publish wrote, read as the launcher reads it.
class PublishTest : public testing::Test {
 protected:
  fs::path Game() const { return temp.Path() / "game"; }
  fs::path Out() const { return temp.Path() / "out"; }

  PublishRun Publish(std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {Game().string(), Out().string(), "--threads", "2"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return testing_support::RunPublishCommand(arguments);
  }

  // The launcher's reading of files.xml, by path.
  std::map<std::u16string, engine::File> Listed(engine::File* self = nullptr) {
    const testing_support::RecordingMessageBoxes boxes;
    engine::FileSet files;
    engine::File listSelf;
    EXPECT_TRUE(engine::ParseFileList(ReadFile(Out() / "files.xml"), files, listSelf));
    EXPECT_TRUE(boxes.Boxes().empty());
    if (self) *self = listSelf;
    std::map<std::u16string, engine::File> byPath;
    for (const engine::File& file : files) byPath[file.path] = file;
    return byPath;
  }

  void WriteSampleGame() {
    WriteFile(Game() / "game.exe", "MZ game");
    WriteFile(Game() / "data" / "maps" / PathFromUtf8("\xC3\xAEle 01.dat"),
              std::string(300000, 'm'));
    WriteFile(Game() / "data" / "a&b.txt", "ampersand");
    WriteFile(Game() / "config" / "user.cfg", "volume=5");
    WriteFile(Game() / "empty.dat", "");
    WriteFile(temp.Path() / "rules", "critical *.exe\nonce config/**\nexec *.exe\n");
  }

  testing_support::TempFolder temp;
};

TEST_F(PublishTest, WritesAListTheLauncherReadsAndTheBz2FilesItNames) {
  WriteSampleGame();
  WriteFile(temp.Path() / "launcher.exe", "MZ launcher");
  const PublishRun run = Publish({"--rules", (temp.Path() / "rules").string(), "--self",
                                  (temp.Path() / "launcher.exe").string()});
  ASSERT_EQ(run.status, 0) << run.err;

  engine::File self;
  const auto listed = Listed(&self);
  EXPECT_EQ(self.path, u"launcher.exe");
  EXPECT_EQ(self.size, static_cast<std::int64_t>(fs::file_size(Out() / "launcher.exe.bz2")));
  EXPECT_EQ(Bunzip2(ReadFile(Out() / "launcher.exe.bz2")), "MZ launcher");

  const std::u16string kPaths[] = {u"game.exe", u"data\\maps\\\u00EEle 01.dat", u"data\\a&b.txt",
                                   u"config\\user.cfg", u"empty.dat"};
  ASSERT_EQ(listed.size(), std::size(kPaths));
  for (const std::u16string& path : kPaths) {
    SCOPED_TRACE(platform::Utf8FromUtf16(path));
    const engine::File& file = listed.at(path);
    std::string relative = platform::Utf8FromUtf16(path);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::string bz2 = ReadFile(Out() / PathFromUtf8(relative + ".bz2"));
    EXPECT_EQ(file.size, static_cast<std::int64_t>(bz2.size()));
    EXPECT_EQ(bz2.substr(0, 4), "BZh9") << "block size 9";
    EXPECT_EQ(Bunzip2(bz2), ReadFile(Game() / PathFromUtf8(relative)));
    EXPECT_EQ(file.hash,
              engine::ReadHashLenient(DigestFile(Game() / PathFromUtf8(relative), false).md5));
    EXPECT_GT(file.timestamp, 0.0);
    EXPECT_EQ(file.critical, path == u"game.exe");
    EXPECT_EQ(file.once, path == u"config\\user.cfg");
    EXPECT_EQ(file.runnable, path == u"game.exe");
  }
}

TEST_F(PublishTest, WritesTheExactListFormat) {
  WriteFile(Game() / "a&b" / "x.txt", "x");
  WriteFile(temp.Path() / "rules", "critical x.txt\nonce x.txt\nexec x.txt\n");
  ASSERT_EQ(Publish({"--rules", (temp.Path() / "rules").string()}).status, 0);
  const std::string list = ReadFile(Out() / "files.xml");
  const std::size_t line = list.find("<critical ");
  ASSERT_NE(line, std::string::npos) << list;
  const std::string element = list.substr(line, list.find('\n', line) - line);
  EXPECT_EQ(element.substr(0, element.find(" hash=")),
            "<critical path=\"a&amp;b\\x.txt\" size=\"" +
                std::to_string(fs::file_size(Out() / "a&b" / "x.txt.bz2")) + "\"");
  EXPECT_NE(element.find(" hash=\"9dd4e461268c8034f5c8564e155c67a6\" timestamp=\""),
            std::string::npos)
      << element;
  EXPECT_TRUE(element.ends_with("\" once=\"once\" exec=\"exec\"/>")) << element;
}

TEST_F(PublishTest, ASecondPublishMovesOnlyTheChangedFile) {
  WriteSampleGame();
  ASSERT_EQ(Publish().status, 0);
  const auto before = Listed();
  const fs::path unchanged = KeepName(Out() / "game.exe.bz2", temp.Path() / "unchanged");
  const fs::path changed = KeepName(Out() / "data" / "a&b.txt.bz2", temp.Path() / "changed");

  WriteFile(Game() / "data" / "a&b.txt", "ampersand, changed");
  const PublishRun run = Publish();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("(1 compressed, 4 unchanged)"), std::string::npos) << run.out;
  const auto after = Listed();
  double newestBefore = 0;
  for (const auto& [path, file] : before) newestBefore = std::max(newestBefore, file.timestamp);
  for (const auto& [path, file] : after) {
    SCOPED_TRACE(platform::Utf8FromUtf16(path));
    if (path == u"data\\a&b.txt") {
      EXPECT_GT(file.timestamp, newestBefore);
      EXPECT_NE(file.hash, before.at(path).hash);
    } else {
      EXPECT_EQ(file.timestamp, before.at(path).timestamp);
      EXPECT_EQ(file.size, before.at(path).size);
    }
  }
  EXPECT_TRUE(fs::equivalent(Out() / "game.exe.bz2", unchanged))
      << "an unchanged .bz2 is not rewritten";
  EXPECT_FALSE(fs::equivalent(Out() / "data" / "a&b.txt.bz2", changed));
  EXPECT_EQ(Bunzip2(ReadFile(Out() / "data" / "a&b.txt.bz2")), "ampersand, changed");
}

TEST_F(PublishTest, ANewFileIsNewerThanEveryEarlierTimestampEvenOneFromTheFuture) {
  WriteFile(Game() / "old.txt", "old");
  ASSERT_EQ(Publish().status, 0);
  // An earlier list written with a clock far ahead: its timestamp must still be overtaken.
  std::string list = ReadFile(Out() / "files.xml");
  const std::size_t at = list.find("timestamp=\"") + 11;
  list.replace(at, 16, "7FE0000000000000");
  WriteFile(Out() / "files.xml", list);
  WriteFile(Game() / "new.txt", "new");
  ASSERT_EQ(Publish().status, 0);
  const auto listed = Listed();
  EXPECT_GT(listed.at(u"new.txt").timestamp, listed.at(u"old.txt").timestamp);
  EXPECT_EQ(listed.at(u"old.txt").timestamp, std::bit_cast<double>(0x7FE0000000000000ULL));
}

TEST_F(PublishTest, AMissingOrDamagedBz2IsWrittenAgainWithoutMovingTheTimestamp) {
  WriteSampleGame();
  ASSERT_EQ(Publish().status, 0);
  const auto before = Listed();
  fs::remove(Out() / "game.exe.bz2");
  WriteFile(Out() / "empty.dat.bz2", "truncated");
  const PublishRun run = Publish();
  EXPECT_NE(run.out.find("(2 compressed, 3 unchanged)"), std::string::npos) << run.out;
  EXPECT_EQ(Bunzip2(ReadFile(Out() / "game.exe.bz2")), "MZ game");
  EXPECT_EQ(Listed().at(u"game.exe").timestamp, before.at(u"game.exe").timestamp);
}

TEST_F(PublishTest, RefusesUnsafeNamesAndCaseTwinsWithoutWritingAnything) {
  WriteFile(Game() / "fine.txt", "fine");
  WriteFile(Game() / "bad:name.txt", "colon");
  WriteFile(Game() / "sub" / "NUL.txt", "device");
  WriteFile(Game() / "Fine.TXT", "twin");
  // On Windows ":" names a stream of "bad", NUL.txt is the null device and Fine.TXT is fine.txt.
  const auto made = std::distance(fs::recursive_directory_iterator(Game()), {});
  if (made != 5) GTEST_SKIP() << "this file system cannot hold these names";
  const PublishRun run = Publish();
  EXPECT_EQ(run.status, 1);
  for (const char* expected : {"bad:name.txt: it contains the character :",
                               "sub\\NUL.txt: the Windows device name", "only in letter case"}) {
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(Out() / "files.xml"));
  EXPECT_FALSE(fs::exists(Out() / "fine.txt.bz2"));
}

TEST_F(PublishTest, LinksAreSkippedWithAWarningUnlessAskedToFollowThem) {
  WriteFile(Game() / "real.txt", "real");
  WriteFile(temp.Path() / "private" / "key.txt", "operator's own");
  std::error_code refused;
  fs::create_symlink(temp.Path() / "private" / "key.txt", Game() / "key.txt", refused);
  fs::create_directory_symlink(temp.Path() / "private", Game() / "private", refused);
  // Windows makes links only with a privilege; Wine's call makes none and says it did.
  if (!fs::exists(Game() / "key.txt") || !fs::exists(Game() / "private")) {
    GTEST_SKIP() << "links cannot be made here";
  }
  struct Case {
    std::vector<std::string> extra;
    bool keyListed;
  };
  const Case kCases[] = {{{}, false}, {{"--follow-links"}, true}};
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.keyListed);
    const PublishRun run = Publish(row.extra);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("skipped the linked folder private"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("skipped the linked file key.txt") == std::string::npos, row.keyListed)
        << run.out;
    const auto listed = Listed();
    EXPECT_EQ(listed.contains(u"key.txt"), row.keyListed);
    EXPECT_TRUE(listed.contains(u"real.txt"));
    EXPECT_EQ(fs::exists(Out() / "key.txt.bz2"), row.keyListed);
  }
}

// A game folder in which a launcher has run holds its own files; a list naming them is refused by
// every launcher.
TEST_F(PublishTest, TheLaunchersOwnFilesAreSkippedWithAWarning) {
  for (const char* name : {"bin/game.exe", "bin/data.dat", "bin/data.ver", "bin/data.ver.new",
                           "update.sh", "update.bat", "launcher.exe.new",
                           "config/user.cfg.zl-unfinished", "data/data.dat", "data/a.pak"}) {
    WriteFile(Game() / name, name);
  }
  WriteFile(temp.Path() / "launcher.exe", "MZ launcher");
  const std::string self = (temp.Path() / "launcher.exe").string();
  const std::string skipped = ", a file the launcher writes for itself";
  struct Case {
    std::vector<std::string> extra;
    std::set<std::u16string> listed;
  };
  const Case kCases[] = {
      {{"--game-exe", "bin\\game.exe"}, {u"bin\\game.exe", u"data\\data.dat", u"data\\a.pak"}},
      {{"--game-exe", "bin/game.exe"}, {u"bin\\game.exe", u"data\\data.dat", u"data\\a.pak"}},
      // Without the game executable, data.dat is the launcher's in every folder.
      {{}, {u"bin\\game.exe", u"data\\a.pak"}},
  };
  for (const Case& row : kCases) {
    std::vector<std::string> flags = {"--self", self};
    flags.insert(flags.end(), row.extra.begin(), row.extra.end());
    SCOPED_TRACE(flags.back());
    const PublishRun run = Publish(flags);
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<std::u16string> listed;
    for (const auto& [path, file] : Listed()) listed.insert(path);
    EXPECT_EQ(listed, row.listed);
    for (const char* name : {"bin/data.dat", "bin/data.ver", "bin/data.ver.new", "update.sh",
                             "update.bat", "launcher.exe.new", "config/user.cfg.zl-unfinished"}) {
      EXPECT_NE(run.out.find("skipped " + std::string(name) + skipped), std::string::npos)
          << name << "\n"
          << run.out;
    }
    EXPECT_EQ(run.out.find("--game-exe tells in which folder") == std::string::npos,
              !row.extra.empty())
        << run.out;
  }
}

TEST_F(PublishTest, RefusesAGameExecutableOutsideTheGameFolder) {
  WriteFile(Game() / "bin" / "game.exe", "MZ game");
  for (const char* path : {"C:\\Games\\bin\\game.exe", "/opt/game/bin/game.exe", "..\\game.exe"}) {
    SCOPED_TRACE(path);
    const PublishRun run = Publish({"--game-exe", path});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(std::string("--game-exe ") + path + ": "), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Out() / "files.xml"));
  }
}

TEST_F(PublishTest, RefusesAnUnreadablePreviousListAndNestedFolders) {
  WriteFile(Game() / "a.txt", "a");
  WriteFile(Out() / "files.xml", "<files><normal path=\"a.txt\" timestamp=\"xyz\"/></files>");
  PublishRun run = Publish();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("move it away to publish from scratch"), std::string::npos) << run.err;

  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunPublish({Game().string(), (Game() / "content").string()}, out, err, false), 1);
  EXPECT_NE(err.str().find("must not lie inside each other"), std::string::npos) << err.str();
  EXPECT_EQ(RunPublish({Game().string()}, out, err, false), 2);
}

// On Windows the .bz2 of data\x.txt is still in the content's folder "data" when the game's folder
// becomes "Data": it is the file that the list names, and prune must keep it.
TEST_F(PublishTest, PruneKeepsEveryListedBz2WhenAFolderChangesItsLetterCase) {
  WriteFile(Game() / "data" / "x.txt", "x");
  ASSERT_EQ(Publish().status, 0);
  fs::remove_all(Game() / "data");
  WriteFile(Game() / "Data" / "x.txt", "x");
  const PublishRun run = Publish({"--prune"});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectEveryListedBz2(Out());
  EXPECT_TRUE(Listed().contains(u"Data\\x.txt"));
}

TEST_F(PublishTest, PruneRemovesOnlyWhatTheListNoLongerNames) {
  WriteSampleGame();
  ASSERT_EQ(Publish().status, 0);
  fs::remove(Game() / "config" / "user.cfg");
  WriteFile(Out() / "notes.txt", "operator's own file");
  const PublishRun run = Publish({"--prune"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("1 stale .bz2 removed"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(Out() / "config" / "user.cfg.bz2"));
  EXPECT_TRUE(fs::exists(Out() / "notes.txt"));
  EXPECT_TRUE(fs::exists(Out() / "game.exe.bz2"));
}

// One fetch of files.xml as a player makes it: every .bz2 it names is in place, and the files new
// in this publish are complete. Tells whether the list already names them.
void PollAsAPlayer(const fs::path& out, bool& namesNewFiles) {
  const testing_support::RecordingMessageBoxes boxes;
  engine::FileSet files;
  engine::File self;
  // On Windows a rename holds the moved file with delete access for an instant, and an opener that
  // does not share delete access (as ifstream's) is refused then: the fetch is tried again, as a
  // server's error would be. The list is never empty, so empty text is that refusal.
  std::string list;
  while (list.empty()) list = ReadFile(out / "files.xml");
  ASSERT_TRUE(engine::ParseFileList(list, files, self));
  namesNewFiles = false;
  for (const engine::File& file : files) {
    const fs::path bz2 = out / (platform::Utf8FromUtf16(file.path) + ".bz2");
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(bz2, missing);
    ASSERT_FALSE(missing) << bz2;
    if (file.path.starts_with(u"g")) {
      namesNewFiles = true;
      ASSERT_EQ(static_cast<std::int64_t>(size), file.size);
    }
  }
}

// While publish runs, every files.xml that a player could fetch names only .bz2 files that are in
// place, and the files new in this publish are complete when the list first names them. (A changed
// file keeps its address, so a player holding the old list may fetch its new .bz2: the launcher's
// digest check catches that, and the next start fetches the new list.) The player polls before the
// publish starts, all through it, and once after it has ended.
TEST_F(PublishTest, APlayerNeverSeesAListAheadOfItsFiles) {
  for (int i = 0; i < 200; ++i) WriteFile(Game() / ("f" + std::to_string(i)), std::to_string(i));
  ASSERT_EQ(Publish().status, 0);
  for (int i = 0; i < 200; ++i) WriteFile(Game() / ("f" + std::to_string(i)), "v2");
  for (int i = 0; i < 200; ++i) WriteFile(Game() / ("g" + std::to_string(i)), "new");
  std::atomic<int> polls = 0;
  std::atomic<bool> published = false;
  bool firstNamedNewFiles = true;
  bool lastNamedNewFiles = false;
  std::jthread player([&] {
    for (bool last = false; !last;) {
      last = published;
      PollAsAPlayer(Out(), lastNamedNewFiles);
      if (polls++ == 0) firstNamedNewFiles = lastNamedNewFiles;
    }
  });
  while (polls == 0) std::this_thread::yield();
  EXPECT_EQ(Publish().status, 0);
  published = true;
  player.join();
  EXPECT_FALSE(firstNamedNewFiles) << "the first poll came before the publish";
  EXPECT_TRUE(lastNamedNewFiles) << "the last poll came after it";
  EXPECT_GE(polls, 2);
}

}  // namespace
}  // namespace publish
