// skinpack against real folders and files: what it builds is what the launcher reads, list and
// extract read a pack back, and every folder it cannot pack is refused with a reason.
#include "tools/skinpack/skinpack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "skin/png_pack.h"
#include "testkit/temp_folder.h"
#include "tests/skin/test_pictures.h"
#include "tools/skinpack/skin_folder.h"

namespace tools {
namespace {

using skin::test_pictures::Filled;

struct SkinpackRun {
  int status;
  std::string out;
  std::string err;
};

// Calls RunSkinpack in process with fresh string streams standing in for the console, so each
// run's status, output and errors can be checked apart from any other run.
SkinpackRun Skinpack(std::vector<std::u16string> arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunSkinpack(arguments, out, err);
  return {status, out.str(), err.str()};
}

// A 1x1 opaque picture whose red channel carries the number, so ImageNumber can tell which file a
// pack entry came from. The list test takes the encoded size of any one of these as the size of
// each.
std::vector<std::byte> Numbered(std::uint8_t number) {
  return Filled(1, 1, {number, 0, 0, 255}).Save();
}

void Write(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  // ASSERT_TRUE in a void helper leaves only this helper on failure; the failure is recorded and
  // the calling test carries on.
  ASSERT_TRUE(platform::WriteWholeFile(path.u16string(), bytes));
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  Write(path, std::as_bytes(std::span(text)));
}

// Undoes Numbered: reads the red channel of pixel (0, 0) of the image stored under the id.
std::uint8_t ImageNumber(const skin::TPngPack& pack, std::int32_t id) {
  skin::PngImage image;
  pack.GetImage(id, image);
  return image.Pixel(0, 0).red;
}

class SkinFolder : public ::testing::Test {
 protected:
  // The members, temp among them, are built before this body runs, so Dir() already has its
  // parent. aliases.txt holds a comment line, a CRLF line end, a blank line and spaces around '=',
  // and 151 names the alias 150, so that chain has to resolve to 51. The build counts this as 3
  // pictures and 2 aliases.
  SkinFolder() {
    std::filesystem::create_directory(Dir());
    Write(Dir() / "-1.png", Numbered(1));
    Write(Dir() / "50.png", Numbered(50));
    Write(Dir() / "51.png", Numbered(51));
    WriteText(Dir() / "aliases.txt",
              "# the up picture serves the disabled state too\r\n\n150=51\n"
              "151 = 150\n");
  }

  std::filesystem::path Dir() const { return temp.Path() / "skin"; }
  std::u16string Pack() const { return (temp.Path() / "skin.pack").u16string(); }

  // Loads the pack that `build` wrote, as the launcher does.
  void LoadBuilt(skin::TPngPack& pack) const {
    pack.LoadFromMemory(*platform::ReadWholeFile(Pack()));
  }

  testing_support::TempFolder temp;
};

TEST_F(SkinFolder, BuildsAPackThatTheLauncherReads) {
  const SkinpackRun run = Skinpack({u"build", Dir().u16string(), Pack()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The summary counts picture files and alias lines separately.
  EXPECT_NE(run.out.find("3 pictures, 2 aliases"), std::string::npos) << run.out;
  skin::TPngPack pack;
  LoadBuilt(pack);
  // Each id with the number its picture carries; 150 and 151 both reach 51, 151 by way of 150.
  const struct {
    std::int32_t id;
    std::uint8_t number;
  } cases[] = {{-1, 1}, {50, 50}, {51, 51}, {150, 51}, {151, 51}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ImageNumber(pack, c.id), c.number);
  }
  // Entries() is checked from its back: the id -1 that the message puts first is expected as its
  // last element.
  EXPECT_EQ(pack.Entries().back().id, -1) << "the lowest id that no alias shares comes first";
}

TEST_F(SkinFolder, ListPrintsTheTableInItsOrder) {
  ASSERT_EQ(Skinpack({u"build", Dir().u16string(), Pack()}).status, 0);
  const SkinpackRun run = Skinpack({u"list", Pack()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Each line is "id offset 0". The three pictures sit one after another at 0, png and 2 * png,
  // and both aliases repeat the offset of 51, 2 * png, instead of having bytes of their own.
  const std::size_t png = Numbered(0).size();
  std::ostringstream expected;
  expected << "-1 0 0\n50 " << png << " 0\n51 " << 2 * png << " 0\n150 " << 2 * png << " 0\n151 "
           << 2 * png << " 0\n";
  EXPECT_EQ(run.out, expected.str());
}

TEST_F(SkinFolder, AnAliasOfTheFirstPictureGetsACopyOfItsOwn) {
  // The record at offset 0 must be the only one there, or the reader's walk would stop at the
  // alias.
  std::filesystem::remove(Dir() / "50.png");
  // Only -1 is left, so the single alias points at the record at offset 0.
  std::filesystem::remove(Dir() / "51.png");
  WriteText(Dir() / "aliases.txt", "7=-1\n");
  ASSERT_EQ(Skinpack({u"build", Dir().u16string(), Pack()}).status, 0);
  skin::TPngPack pack;
  LoadBuilt(pack);
  // Two records, both decoding to the number 1: the alias has its own copy instead of sharing
  // offset 0.
  EXPECT_EQ(pack.Entries().size(), 2u);
  EXPECT_EQ(ImageNumber(pack, 7), 1);
  EXPECT_EQ(ImageNumber(pack, -1), 1);
}

TEST_F(SkinFolder, ExtractWritesThePicturesAndAliasesBack) {
  ASSERT_EQ(Skinpack({u"build", Dir().u16string(), Pack()}).status, 0);
  const std::filesystem::path back = temp.Path() / "back";
  const SkinpackRun run = Skinpack({u"extract", Pack(), back.u16string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Each picture comes back byte for byte as it was in the source folder.
  for (const char* name : {"-1.png", "50.png", "51.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(*platform::ReadWholeFile((back / name).u16string()),
              *platform::ReadWholeFile((Dir() / name).u16string()));
  }
  const auto aliases = platform::ReadWholeFile((back / "aliases.txt").u16string());
  // The aliases come back resolved straight to their picture (151=51, not 151=150), with no
  // comment, spaces, blank lines or CR.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(aliases->data()), aliases->size()),
            "150=51\n151=51\n");
  const std::u16string again = (temp.Path() / "again.pack").u16string();
  // The extracted folder is a valid source in its own right, and building it gives the first pack
  // again byte for byte.
  ASSERT_EQ(Skinpack({u"build", back.u16string(), again}).status, 0);
  EXPECT_EQ(*platform::ReadWholeFile(again), *platform::ReadWholeFile(Pack()))
      << "build, extract and build again give the same pack";
}

TEST_F(SkinFolder, DamagedPacksAreReportedWithStatusOne) {
  ASSERT_EQ(Skinpack({u"build", Dir().u16string(), Pack()}).status, 0);
  std::vector<std::byte> stored = *platform::ReadWholeFile(Pack());
  // Flips the 0x20 bit of byte 10, a one-bit change inside the stored pack.
  stored[10] ^= std::byte{0x20};
  Write(Pack(), stored);
  for (const auto& arguments :
       {std::vector<std::u16string>{u"list", Pack()},
        std::vector<std::u16string>{u"extract", Pack(), (temp.Path() / "x").u16string()}}) {
    // list and extract must both see the damage, exit with 1 and write nothing to the output.
    const SkinpackRun run = Skinpack(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(SkinFolder, RefusesFoldersItCannotPack) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> change;
    const char* message;
  } cases[] = {
      {"alias to nothing", [](auto& dir) { WriteText(dir / "aliases.txt", "5=6\n"); },
       "alias 5 leads to id 6, which has no picture"},
      {"alias loop", [](auto& dir) { WriteText(dir / "aliases.txt", "5=6\n6=5\n"); },
       "goes round in a loop"},
      {"alias over a picture", [](auto& dir) { WriteText(dir / "aliases.txt", "50=51\n"); },
       "id 50 has a picture and an alias"},
      {"bad alias line", [](auto& dir) { WriteText(dir / "aliases.txt", "\n5=x\n"); },
       "aliases.txt line 2: expected ID=OTHER_ID, found \"5=x\""},
      {"alias given twice", [](auto& dir) { WriteText(dir / "aliases.txt", "5=50\n5=51\n"); },
       "line 2: id 5 has an alias already"},
      {"same id twice", [](auto& dir) { Write(dir / "050.png", Numbered(5)); },
       "two files have the id 50"},
      {"not a PNG", [](auto& dir) { WriteText(dir / "52.png", "GIF89a"); },
       "52.png: PNG image: not a complete PNG file"},
      {"bytes after the end chunk",
       [](auto& dir) {
         std::vector<std::byte> png = Numbered(5);
         png.push_back(std::byte{0});
         Write(dir / "52.png", png);
       },
       "has bytes after its PNG end chunk"},
      {"no pictures",
       [](auto& dir) {
         for (const char* name : {"-1.png", "50.png", "51.png", "aliases.txt"}) {
           std::filesystem::remove(dir / name);
         }
       },
       "there is no picture to pack"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scratch folder per case keeps one case's change from reaching the next.
    const testing_support::TempFolder scratch;
    std::filesystem::copy(Dir(), scratch.Path() / "skin");
    c.change(scratch.Path() / "skin");
    const SkinpackRun run = Skinpack(
        {u"build", (scratch.Path() / "skin").u16string(), (scratch.Path() / "p").u16string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "p"));
  }
}

// A .txt file and a .png whose name is not a number are each noted on the error stream, and the
// build still succeeds with status 0.
TEST_F(SkinFolder, OtherFilesAreSkippedWithANote) {
  WriteText(Dir() / "readme.txt", "pictures of the skin");
  WriteText(Dir() / "logo.png", "not an id");
  const SkinpackRun run = Skinpack({u"build", Dir().u16string(), Pack()});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("skipped logo.png"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("skipped readme.txt"), std::string::npos) << run.err;
}

// No arguments, an unknown command, a missing argument and a missing input all give 2, the status
// that also marks refused folders, while a damaged pack gives 1. Only the short "list" call checks
// the usage text.
TEST(Skinpack, UsageAndMissingFiles) {
  EXPECT_EQ(Skinpack({}).status, 2);
  EXPECT_EQ(Skinpack({u"pack", u"a", u"b"}).status, 2);
  EXPECT_NE(Skinpack({u"list"}).err.find("usage: skinpack"), std::string::npos);
  const testing_support::TempFolder temp;
  EXPECT_EQ(Skinpack({u"list", temp.Text() + u"missing.pack"}).status, 2);
  EXPECT_EQ(Skinpack({u"build", temp.Text() + u"missing", temp.Text() + u"p"}).status, 2);
}

}  // namespace
}  // namespace tools
