/*
 * Tests which paths count as the launcher's own files, given the game executable's path and the
 * launcher's own paths. The state files data.dat, data.ver and data.ver.new are own only in the
 * game's folder, and the update scripts only at the root. A ".new" copy is own only beside a
 * listed launcher path, and a name ending in ".zl-unfinished" is own anywhere. Matching ignores
 * case and slash direction and also accepts "." steps, doubled separators and paths inside an own
 * name. Without a game executable the state files are own in every folder.
 */
#include "engine/own_files.h"

#include <gtest/gtest.h>

#include "engine/accepted_list.h"
#include "engine/once_files.h"
#include "engine/stored_timestamp.h"
#include "engine/update_script.h"
#include "platform/text.h"

namespace engine {
namespace {

struct Case {
  std::u16string_view path;
  bool own;
};

void ExpectOwn(const OwnFiles& own, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(IsOwnFile(c.path, own), c.own) << platform::Utf8FromUtf16(c.path);
  }
}

TEST(OwnFiles, ALauncherKnowsItsFilesBesideTheGameAndInItsFolderInAnySpelling) {
  // The launcher's own paths themselves, such as "launcher", are not own; only their ".new" copies
  // are, and the suffix must end the name.
  ExpectOwn(LauncherOwnFiles(u"bin\\game.exe", {u"launcher", u"tools\\launcher.exe"}),
            {
                {u"bin\\data.dat", true},
                {u"BIN\\Data.Dat", true},
                {u"bin/data.ver", true},
                {u"bin\\.\\data.ver.new", true},
                {u"bin\\\\data.dat", true},
                {u"bin\\data.dat\\inside.txt", true},  // a folder there would stop data.dat
                {u"update.sh", true},
                {u"Update.BAT", true},
                {u"update.sh\\x", true},
                {u"launcher.new", true},
                {u"tools\\launcher.exe.new", true},
                {u"data\\x.pak.zl-unfinished", true},
                {u"a\\B.ZL-UNFINISHED", true},
                {u".zl-unfinished", true},
                {u"data.dat", false},
                {u"data\\data.dat", false},
                {u"bin\\sub\\data.ver", false},
                {u"bin\\data.dat.bak", false},
                {u"bin\\update.sh", false},
                {u"bin\\game.exe", false},
                {u"launcher", false},
                {u"launcher.new.txt", false},
                {u"bin\\launcher.new", false},
                {u"x.zl-unfinished.txt", false},
            });
  // With the game at the root, the state files are own only at the root, and no launcher path is
  // listed, so no ".new" copy is own.
  ExpectOwn(LauncherOwnFiles(u"game.exe", {}),
            {{u"data.dat", true}, {u"bin\\data.dat", false}, {u"launcher.new", false}});
}

TEST(OwnFiles, WithoutTheGameExecutableTheStateFilesAreOwnInEveryFolder) {
  // An empty OwnFiles still knows the state file names, but not the update scripts.
  ExpectOwn(OwnFiles{}, {{u"data\\data.dat", true},
                         {u"x\\y\\Data.Ver", true},
                         {u"data.ver.new", true},
                         {u"x\\update.sh", false},
                         {u"x\\data.dat.txt", false}});
}

// The names the launcher writes, from its own writers.
TEST(OwnFiles, EveryNameTheLauncherWritesIsOwn) {
  const std::u16string exe = u"bin\\game.exe";
  const OwnFiles own = LauncherOwnFiles(exe, {u"launcher"});
  // Each path checked comes from a function that names a file the launcher writes, so changing any
  // of those names without changing the own-file rules fails here.
  const std::u16string dataVer = StateFilePath(u"", exe, kAcceptedListName);
  for (const std::u16string& path :
       {DataDatPath(u"", exe), dataVer, dataVer + u".new", OnceTemporaryName(u"data\\x.cfg"),
        std::u16string(kUpdateScriptName)}) {
    EXPECT_TRUE(IsOwnFile(path, own)) << platform::Utf8FromUtf16(path);
  }
}

TEST(OwnFiles, TheFirstOwnPathOfAListIsNamed) {
  FileSet files;
  files.insert(File(false, false, u"a.txt", "00000000000000000000000000000000", 1, 0));
  files.insert(File(false, false, u"bin\\data.ver", "00000000000000000000000000000000", 1, 0));
  const OwnFiles own = LauncherOwnFiles(u"bin\\game.exe", {});
  File self;
  // With an empty self path, the set's own path is named.
  EXPECT_EQ(FirstOwnFile(files, self, own), u"bin\\data.ver");
  self.path = u"update.sh";
  // The self entry is checked before the set, so its path wins over bin\data.ver.
  EXPECT_EQ(FirstOwnFile(files, self, own), u"update.sh");
  // When there is nothing own, the answer is the empty path.
  EXPECT_EQ(FirstOwnFile({}, File(), own), u"");
}

}  // namespace
}  // namespace engine
