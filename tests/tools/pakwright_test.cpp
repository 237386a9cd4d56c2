/*
 * Checks pakwright's write and show commands on settings record files, running each command in the
 * test's own process. Records that write produces are decoded with the launcher's own readers and
 * compared with an embedded fixture byte for byte. The exact text of show is checked as well. Each
 * unusable input must end with status 2, a telling message, and no file written.
 */
#include "tools/pakwright/pakwright.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/settings.h"
#include "platform/files.h"
#include "testkit/temp_folder.h"
#include "tests/tools/pakwright_run.h"

namespace tools {
namespace {

// Dereferences the read result without checking, so the file must exist when this is called.
std::vector<std::byte> Bytes(const std::u16string& path) {
  return *platform::ReadWholeFile(path);
}

TEST(Pakwright, WritesWhatTheLauncherReads) {
  const testing_support::TempFolder temp;
  const std::u16string out = temp.Text() + u"settings.bin";
  const PakwrightRun run =
      Pakwright({u"write", out, u"--address", u"https://patch.example/z\u00EEle/", u"--game-exe",
                 u"bin\\game.exe", u"--shortcut-name", u"Zentora", u"--spare-switch", u"yes"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The record is read back through the same decode and conversion steps the launcher uses, so the
  // test checks what the launcher would see.
  const app::Settings settings = app::SettingsFromRecord(app::DecodeSettingsRecord(Bytes(out)), 0);
  EXPECT_EQ(settings.address, u"https://patch.example/z\u00EEle/");
  EXPECT_EQ(settings.gameExecutable, u"bin\\game.exe");
  EXPECT_EQ(settings.shortcutName, u"Zentora");
  EXPECT_FALSE(settings.noShortcut) << "a named shortcut is written unless told otherwise";
  EXPECT_TRUE(settings.spareSwitch);
  // Without --spare-text the spare text reads back empty.
  EXPECT_EQ(settings.spareText, u"");
}

// Only the http scheme draws the warning, in any letter case; "httpx" is a different scheme and is
// not warned about. Every case must still succeed.
TEST(Pakwright, WarnsOfAPlainHttpAddressOnly) {
  const testing_support::TempFolder temp;
  const struct {
    const char16_t* address;
    bool warned;
  } cases[] = {{u"http://patch.example/", true},
               {u"HTTP://patch.example/", true},
               {u"https://patch.example/", false},
               {u"httpx://patch.example/", false}};
  for (const auto& c : cases) {
    const PakwrightRun run = Pakwright(
        {u"write", temp.Text() + u"s.bin", u"--address", c.address, u"--game-exe", u"g.exe"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("is plain HTTP: without a list key") != std::string::npos, c.warned)
        << run.err;
  }
}

// The flags come in a different order than in the other tests, yet the output must equal the
// fixture exactly. The record's bytes therefore do not depend on the order in which flags are
// given.
TEST(Pakwright, TheEmbeddedTestFixtureIsWhatPakwrightWrites) {
  const testing_support::TempFolder temp;
  const std::u16string out = temp.Text() + u"settings.bin";
  ASSERT_EQ(
      Pakwright({u"write", out, u"--spare-text", u"spare", u"--address", u"http://127.0.0.1:8642/",
                 u"--shortcut-name", u"Zentora Test", u"--no-shortcut", u"1", u"--spare-switch",
                 u"0", u"--game-exe", u"bin\\game.exe"})
          .status,
      0);
  EXPECT_EQ(Bytes(out),
            Bytes(std::filesystem::path(LAUNCHER_TEST_FIXTURES "/settings.bin").u16string()));
}

TEST(Pakwright, ShowReadsARecordBack) {
  const PakwrightRun run = Pakwright(
      {u"show", std::filesystem::path(LAUNCHER_TEST_FIXTURES "/settings.bin").u16string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Switch values are shown as the stored text in quotes, followed by how that text reads as a
  // boolean.
  EXPECT_EQ(run.out,
            "spare text:      spare\n"
            "address:         http://127.0.0.1:8642/\n"
            "shortcut name:   Zentora Test\n"
            "no shortcut:     \"1\" (true)\n"
            "spare switch:    \"0\" (false)\n"
            "game executable: bin\\game.exe\n");
}

TEST(Pakwright, RefusesWhatTheLauncherCouldNotUse) {
  const testing_support::TempFolder temp;
  const std::u16string out = temp.Text() + u"s.bin";
  struct Case {
    std::vector<std::u16string> arguments;
    const char* message;
  };
  // The shortcut-name cases refuse parent references, backslashes and forward slashes, so a
  // shortcut name cannot reach outside its folder.
  const Case cases[] = {
      {{}, "usage: pakwright"},
      {{u"write", out, u"--address", u"http://x", u"--game-exe", u"g.exe"},
       "must be given and end with"},
      {{u"write", out, u"--game-exe", u"g.exe"}, "must be given and end with"},
      {{u"write", out, u"--address", u"http://x/"}, "--game-exe must name"},
      {{u"write", out, u"--address"}, "missing value: --address"},
      {{u"write", out, u"--address", u"http://x/", u"--game-exe", u"g", u"--shortcut-name",
        u"..\\..\\Startup\\Zentora"},
       "--shortcut-name must be a plain file name"},
      {{u"write", out, u"--address", u"http://x/", u"--game-exe", u"g", u"--shortcut-name",
        u"Games/Zentora"},
       "--shortcut-name must be a plain file name"},
      {{u"write", out, u"--address", u"http://x/", u"--game-exe", u"g", u"--shortcut-name", u".."},
       "--shortcut-name must be a plain file name"},
      {{u"write", out, u"--colour", u"red"}, "unknown flag or missing value: --colour"},
      {{u"write", temp.Text() + u"no\\such\\s.bin", u"--address", u"http://x/", u"--game-exe",
        u"g"},
       "cannot write"},
      {{u"show", temp.Text() + u"missing.bin"}, "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const PakwrightRun run = Pakwright(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // After all the cases, the one output path that write was given must still be absent.
  EXPECT_FALSE(std::filesystem::exists(temp.Path() / "s.bin")) << "nothing written after a refusal";

  // A one-byte file is not a readable record, so show must refuse it.
  const std::string damaged = "\x01";
  ASSERT_TRUE(platform::WriteWholeFile(out, std::as_bytes(std::span(damaged))));
  const PakwrightRun run = Pakwright({u"show", out});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Damaged settings"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tools
