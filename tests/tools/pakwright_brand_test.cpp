// pakwright brand and show on the kit's real launcher of this build (an ELF program natively, a PE
// under Wine): what it writes reads back with the operator's resources and every other resource
// unchanged, and every input the launcher could not use is refused with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/settings_record.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "skin/image_pack_format.h"
#include "skin/pack_ids.h"
#include "testkit/file_helpers.h"
#include "testkit/temp_folder.h"
#include "tests/tools/pakwright_run.h"
#include "tools/pakwright/launcher_executable.h"
#include "tools/pakwright/launcher_strings.h"
#include "tools/pakwright/resource_edits.h"

namespace tools::brand {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Copies the text's bytes without any terminator, so "ab" gives exactly two bytes and compares
// byte for byte with resource data and file contents.
std::vector<std::byte> Bytes(std::string_view text) {
  const auto bytes = std::as_bytes(std::span(text));
  return {bytes.begin(), bytes.end()};
}

// A pack that passes its digest: one picture's worth of bytes and its table.
std::vector<std::byte> SmallPack() {
  // The body only needs to be bytes the seal can cover; its content is never read as a picture
  // here.
  std::vector<std::byte> body = Bytes("not really a PNG, but the pack's digest holds");
  skin::AppendEntry(body, {-1, 0, 0});
  // Later tests compare against a fresh SmallPack() call, so sealing the same body must always
  // give the same bytes.
  return skin::SealImagePack(body);
}

// Each test gets its own temporary folder, filled by the constructor, and works on copies of the
// built launchers, so the programs under test are never modified.
class Brand : public ::testing::Test {
 protected:
  Brand() {
    fs::copy_file(LAUNCHER_WINDOW_PROGRAM, Path("launcher"));
    fs::copy_file(LAUNCHER_CLI_PROGRAM, Path("launcher-cli"));
    // The two SmallPack() calls give identical bytes, so the size matches the data; each temporary
    // lives until the string has copied it.
    WriteFile(Path("skin.pack"),
              std::string(reinterpret_cast<const char*>(SmallPack().data()), SmallPack().size()));
    WriteFile(Path("branding.ini"), "caption=Operator Test\nwebsite=https://example.org/\n");
    // A well-formed list key is 32 bytes; the refusal test shows that 31 is refused.
    WriteFile(Path("key.pub"), std::string(32, '\x2a'));
    WriteFile(Path("font.ttf"), ReadFile(LAUNCHER_TEST_FONT));
    // The shipped strings file must hold a line that starts with 17 and a tab after some earlier
    // line; only that line's text changes, and every other string keeps its shipped value.
    std::string strings = ReadFile(LAUNCHER_SOURCE "/resources/strings.txt");
    const auto text17 = strings.find("\n17\t") + 1;
    strings.replace(text17, strings.find('\n', text17) - text17, "17\tOperator's text 17");
    WriteFile(Path("strings.txt"), strings);
  }
  fs::path Path(const std::string& name) const { return temp_.Path() / name; }
  std::u16string Text(const std::string& name) const { return Path(name).u16string(); }

  // Gives every brand option at once: element 1 is the input program and element 2 the output; the
  // in-place test overwrites element 1.
  std::vector<std::u16string> FullBrand(const std::string& out) const {
    return {u"brand",
            Text("launcher"),
            Text(out),
            u"--address",
            u"https://patch.example/",
            u"--game-exe",
            u"bin\\game.exe",
            u"--shortcut-name",
            u"Operator",
            u"--skin",
            Text("skin.pack"),
            u"--branding",
            Text("branding.ini"),
            u"--list-key",
            Text("key.pub"),
            u"--strings",
            Text("strings.txt"),
            u"--font",
            Text("font.ttf")};
  }

 private:
  testing_support::TempFolder temp_;
};

// Turns a resource key into readable text for failure messages: numeric IDs become decimal, named
// keys are converted to UTF-8.
std::string ShowKey(const ResourceKey& key) {
  if (const auto* id = std::get_if<std::uint16_t>(&key)) return std::to_string(*id);
  return platform::Utf8FromUtf16(std::get<std::u16string>(key));
}

// Returns an empty vector for a missing resource, so a missing entry fails the comparison with the
// expected bytes instead of dereferencing null.
std::vector<std::byte> Data(const ResourceSet& set, std::uint16_t type, ResourceKey name) {
  const Resource* r = set.Find(type, name);
  return r == nullptr ? std::vector<std::byte>{} : r->data;
}

TEST_F(Brand, PutsEachResourceInAndLeavesEveryOtherByteIdentical) {
  // Brands the window launcher with every option, then reads the input and the output back with
  // the same reader so they can be compared resource by resource.
  const PakwrightRun run = Pakwright(FullBrand("branded"));
  ASSERT_EQ(run.status, 0) << run.err;
  const LauncherExecutable before = ReadLauncherExecutable(Text("launcher"));
  const LauncherExecutable after = ReadLauncherExecutable(Text("branded"));
  const ResourceSet& r = after.resources;

  const auto record = app::DecodeSettingsRecord(Data(r, kRcDataType, kSettingsResource));
  EXPECT_EQ(record.address, u"https://patch.example/");
  EXPECT_EQ(record.gameExecutable, u"bin\\game.exe");
  EXPECT_EQ(record.shortcutName, u"Operator");
  EXPECT_EQ(Data(r, kRcDataType, skin::kImagePackResource), SmallPack());
  EXPECT_EQ(Data(r, kRcDataType, std::u16string(u"BRANDING")),
            Bytes("caption=Operator Test\nwebsite=https://example.org/\n"));
  EXPECT_EQ(Data(r, kRcDataType, std::u16string(u"LIST_KEY")), std::vector(32, std::byte{0x2a}));
  EXPECT_EQ(StringsOf(r).at(17), u"Operator's text 17");
  // The font's resource name is looked up from the branded string table, so the font is checked
  // under whatever name those strings give first.
  const auto font = Data(r, kRcDataType, FontResourceNames(StringsOf(r)).front());
  EXPECT_EQ(font, Bytes(ReadFile(LAUNCHER_TEST_FONT)));

  // Whatever was not named is as it was, in every language.
  for (const Resource& old : before.resources.entries) {
    // The five RCDATA names that brand writes; any other RCDATA entry must come through untouched.
    const ResourceKey given[] = {kSettingsResource, skin::kImagePackResource, u"BRANDING",
                                 u"LIST_KEY", FontResourceNames(StringsOf(r)).front()};
    // The whole string type is skipped because the strings file replaces it. An RCDATA entry is
    // skipped only when its name matches one of the given keys. Every remaining resource must
    // still exist with identical data.
    const bool named = SameKey(old.type, kStringType) ||
                       (SameKey(old.type, kRcDataType) &&
                        std::ranges::any_of(given, [&](auto& k) { return SameKey(old.name, k); }));
    if (named) continue;
    const Resource* now = r.Find(old.type, old.name);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->data == old.data) << "changed: " << ShowKey(old.name);
  }
  // Branding keeps the launcher kind: the output is still reported as the window launcher.
  EXPECT_EQ(after.program, "launcher");
}

// Brands once into a new file, then brands that output in place with the same options. The result
// must equal the first output byte for byte, so branding replaces resources rather than adding to
// them. The input must stay untouched, and no temporary file may be left behind.
TEST_F(Brand, InPlaceAndAgainGivesTheSameFileAndNeverTouchesTheInput) {
  const std::string original = ReadFile(Path("launcher"));
  ASSERT_EQ(Pakwright(FullBrand("once")).status, 0);
  EXPECT_EQ(ReadFile(Path("launcher")), original) << "IN_EXE is never written";
  fs::copy_file(Path("once"), Path("twice"));
  std::vector<std::u16string> again = FullBrand("twice");
  // Setting the input to "twice" makes input and output the same path.
  again[1] = Text("twice");
  ASSERT_EQ(Pakwright(again).status, 0);
  EXPECT_EQ(ReadFile(Path("twice")), ReadFile(Path("once")));
  EXPECT_FALSE(fs::exists(Path("twice.pakwright-new")));
}

TEST_F(Brand, ShowTellsWhatALauncherHolds) {
  ASSERT_EQ(Pakwright(FullBrand("branded")).status, 0);
  const PakwrightRun show = Pakwright({u"show", Text("branded")});
  ASSERT_EQ(show.status, 0) << show.err;
  // Each line is matched as a substring; the trailing space or newline pins where the label's
  // value starts or ends.
  for (const char* line :
       {"program:         launcher ", "address:         https://patch.example/\n",
        "branding:        caption=Operator Test\n", "list key:        SHA-256 ",
        "resource:        RCDATA 64832, "}) {
    EXPECT_NE(show.out.find(line), std::string::npos) << line << "\n" << show.out;
  }
  // The unbranded command-line launcher carries no LIST_KEY, which show reports as "none".
  const PakwrightRun bare = Pakwright({u"show", Text("launcher-cli")});
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_NE(bare.out.find("list key:        none"), std::string::npos) << bare.out;
}

// A launcher that holds the current key and the next: both in LIST_KEY, in the order given, each
// shown with its fingerprint, and read back by the launcher's own reader of another program's
// resources (the Win32 loader's for a PE under Wine, the resource section's for an ELF program).
TEST_F(Brand, TakesSeveralListKeysAndShowsEach) {
  // A second key with a different byte, so the order of the two keys can be seen in the result.
  WriteFile(Path("next.pub"), std::string(32, '\x17'));
  const PakwrightRun run =
      Pakwright({u"brand", Text("launcher-cli"), Text("branded"), u"--list-key", Text("key.pub"),
                 u"--list-key", Text("next.pub")});
  ASSERT_EQ(run.status, 0) << run.err;
  // The expected LIST_KEY data is the two keys joined in argument order: 32 bytes 0x2a followed by
  // 32 bytes 0x17, 64 bytes in all.
  std::vector<std::byte> keys(32, std::byte{0x2a});
  keys.resize(64, std::byte{0x17});
  EXPECT_EQ(Data(ReadLauncherExecutable(Text("branded")).resources, kRcDataType,
                 std::u16string(u"LIST_KEY")),
            keys);
  // Checks the second reader of resources against the same bytes; it returns nullopt both for a
  // program without the resource and for a file that is not a program.
  EXPECT_EQ(
      platform::FindFileResource(Text("branded"), platform::ResourceType::kRcData, u"LIST_KEY"),
      keys);
  EXPECT_EQ(platform::FindFileResource(Text("launcher-cli"), platform::ResourceType::kRcData,
                                       u"LIST_KEY"),
            std::nullopt);
  EXPECT_EQ(
      platform::FindFileResource(Text("key.pub"), platform::ResourceType::kRcData, u"LIST_KEY"),
      std::nullopt)
      << "not a program";

  const PakwrightRun show = Pakwright({u"show", Text("branded")});
  ASSERT_EQ(show.status, 0) << show.err;
  // The SHA-256 of 32 bytes 0x2a, then of 32 bytes 0x17.
  EXPECT_NE(show.out.find("list key:        SHA-256 "
                          "544e62cee8033709e389e5b2755343d0d0fa8c4850215cfb6331717e80d1aea3\n"
                          "list key:        SHA-256 "
                          "78b37abf24aecb9a7dea23f58120c6257872846a097471296c9947182aa1c875\n"),
            std::string::npos)
      << show.out;
}

TEST_F(Brand, RefusesWhatTheLauncherCouldNotUseAndWritesNothing) {
  std::string pack = ReadFile(Path("skin.pack"));
  // Flips the lowest bit of one byte of the sealed pack so that its digest no longer holds.
  pack[3] = static_cast<char>(pack[3] ^ 1);
  WriteFile(Path("damaged.pack"), pack);
  WriteFile(Path("unknown.ini"), "caption=x\ncolour=red\n");
  WriteFile(Path("short.pub"), std::string(31, 'k'));
  // String 18 lies in neither language block, so brand must refuse this file.
  WriteFile(Path("outside.txt"), "18\tnot a text of either language block\n");
  WriteFile(Path("font.txt"), "no font at all");
  WriteFile(Path("not-a-program"), "hello");
  // The first 300 bytes of a real launcher make a program that is cut short.
  std::string cut = ReadFile(Path("launcher"));
  cut.resize(300);
  WriteFile(Path("cut"), cut);
  const std::u16string in = Text("launcher");
  const std::u16string out = Text("out");
  struct Case {
    std::vector<std::u16string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{u"brand", in, out, u"--skin", Text("damaged.pack")}, "fails its digest"},
      {{u"brand", in, out, u"--branding", Text("unknown.ini")}, "colour"},
      {{u"brand", in, out, u"--list-key", Text("short.pub")}, "has 31 bytes"},
      {{u"brand", in, out, u"--list-key", Text("key.pub"), u"--list-key", Text("key.pub")},
       "is a key given before; give each key once"},
      {{u"brand", in, out, u"--strings", Text("outside.txt")}, "outside the language blocks"},
      {{u"brand", in, out, u"--font", Text("font.txt")}, "not a font"},
      {{u"brand", in, out, u"--address", u"https://x"}, "end with \"/\""},
      {{u"brand", in, out, u"--address", u"https://x/", u"--game-exe", u"g.exe", u"--settings",
        Text("key.pub")},
       "not both"},
      {{u"brand", in, out, u"--colour", u"red"}, "unknown flag or missing value: --colour"},
      {{u"brand", Text("launcher-cli"), out, u"--skin", Text("skin.pack")}, "shows no window"},
      {{u"brand", Text("not-a-program"), out}, "neither a Windows (PE) nor a Linux (ELF)"},
      {{u"brand", Text("cut"), out}, "cut"},
      {{u"brand", Text("missing"), out}, "cannot be read"},
      {{u"brand", fs::path(LAUNCHER_FOREIGN_PROGRAM).u16string(), out},
       "is not one of this kit's launchers"},
  };
  // Every case must exit with status 2, write the expected phrase on exactly one line of the error
  // stream, and leave no output file. Checking after each case shows that no case creates the
  // file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const PakwrightRun run = Pakwright(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(Path("out"))) << "nothing written after a refusal";
  }
}

}  // namespace
}  // namespace tools::brand
