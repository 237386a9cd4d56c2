// publish --make-key and --sign, read back with the launcher's own signature reader.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/list_signature.h"
#include "testkit/file_helpers.h"
#include "testkit/temp_folder.h"
#include "tests/support/file_readers.h"
#include "tests/support/md5_text.h"
#include "tests/support/publish_run.h"

namespace publish {
namespace {

namespace fs = std::filesystem;
using testing_support::PublishRun;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr std::uint64_t kYear = 31'557'600;

std::uint64_t UtcSeconds() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

class PublishSigningTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Game() / "game.exe", "MZ game");
    ASSERT_EQ(Publish({"--make-key", Private().string(), Public().string()}).status, 0);
  }

  fs::path Game() const { return temp.Path() / "game"; }
  fs::path Out() const { return temp.Path() / "out"; }
  fs::path Private() const { return temp.Path() / "list.pem"; }
  fs::path Public() const { return temp.Path() / "list.pub"; }

  static PublishRun Publish(const std::vector<std::string>& arguments) {
    return testing_support::RunPublishCommand(arguments);
  }

  PublishRun PublishGame(std::vector<std::string> extra) {
    std::vector<std::string> arguments = {Game().string(), Out().string(), "--threads", "1"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return Publish(arguments);
  }

  // The published signature, checked against the list and the public key.
  engine::ListSignature Signature() {
    const std::string file = ReadFile(Out() / "files.xml.sig");
    const auto signature = engine::ReadListSignature(file);
    EXPECT_TRUE(signature);
    if (!signature) return {};
    const std::string key = ReadFile(Public());
    EXPECT_EQ(engine::CheckListSignature(std::as_bytes(std::span(key)), file,
                                         ReadFile(Out() / "files.xml")),
              engine::SignatureCheck::kGood);
    return *signature;
  }

  testing_support::TempFolder temp;
};

TEST_F(PublishSigningTest, MakesAPrivateKeyOnlyItsOwnerReadsAndNeverWritesOverOne) {
  EXPECT_EQ(testing_support::OthersWhoMayRead(Private()), "");
  EXPECT_EQ(fs::file_size(Public()), engine::kListKeyBytes);
  const std::string before = ReadFile(Private());
  const PublishRun again =
      Publish({"--make-key", Private().string(), (temp.Path() / "new.pub").string()});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("must not exist yet"), std::string::npos) << again.err;
  EXPECT_EQ(ReadFile(Private()), before);
}

TEST_F(PublishSigningTest, SignsEveryListWithAGrowingVersionAndTheExpiryAsked) {
  const std::uint64_t start = UtcSeconds();
  ASSERT_EQ(PublishGame({"--sign", Private().string()}).status, 0);
  const engine::ListSignature first = Signature();
  EXPECT_GE(first.version, start);
  EXPECT_GE(first.expires, start + 30 * 86400);
  ASSERT_EQ(PublishGame({"--sign", Private().string(), "--expires", "2"}).status, 0);
  const engine::ListSignature second = Signature();
  EXPECT_GT(second.version, first.version) << "a publish in the same second still grows";
  EXPECT_LT(second.expires, start + 3 * 86400);
  const std::uint64_t chosenVersion = start + 10 * kYear;
  const PublishRun chosen =
      PublishGame({"--sign", Private().string(), "--list-version", std::to_string(chosenVersion)});
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(Signature().version, chosenVersion);
}

TEST_F(PublishSigningTest, RefusesWhatWouldMakeABadSignatureBeforeWritingAnything) {
  WriteFile(temp.Path() / "not-a-key.pem", "-----BEGIN PRIVATE KEY-----\n");
  ASSERT_EQ(PublishGame({"--sign", Private().string(), "--list-version", "50"}).status, 0);
  const std::string list = ReadFile(Out() / "files.xml");
  WriteFile(Game() / "new.txt", "new");
  const struct {
    std::vector<std::string> flags;
    int status;
    const char* message;
  } cases[] = {
      {{"--sign", Private().string(), "--list-version", "50"}, 1, "does not grow"},
      {{"--sign", (temp.Path() / "not-a-key.pem").string()}, 1, "is not a PEM Ed25519"},
      {{"--sign", Public().string()}, 1, "is not a PEM Ed25519"},
      {{"--sign", Private().string(), "--expires", "0"}, 2, "--expires from 1 to 3650"},
      {{"--sign", Private().string(), "--expires", "3651"}, 2, "--expires from 1 to 3650"},
      {{"--sign", Private().string(), "--list-version", "-1"}, 2, "--list-version a whole"},
      {{"--expires", "5"}, 2, "usage:"},
      {{"--sign", Private().string(), "--sign", Private().string()}, 1, "give each key once"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.back());
    const PublishRun run = PublishGame(c.flags);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(Out() / "files.xml"), list);
    EXPECT_EQ(Signature().version, 50u);
  }
}

TEST_F(PublishSigningTest, TheVersionRecordOutlivesAnUnsignedPublishAndTheClock) {
  // A version ahead of the clock, as a date-like --list-version or a clock that ran ahead leaves.
  const std::uint64_t ahead = UtcSeconds() + 2 * kYear;
  ASSERT_EQ(
      PublishGame({"--sign", Private().string(), "--list-version", std::to_string(ahead)}).status,
      0);
  const PublishRun withoutSignature = PublishGame({});
  ASSERT_EQ(withoutSignature.status, 0) << withoutSignature.err;
  EXPECT_FALSE(fs::exists(Out() / "files.xml.sig"));
  EXPECT_NE(withoutSignature.out.find("removed files.xml.sig"), std::string::npos)
      << withoutSignature.out;
  EXPECT_EQ(ReadFile(Out() / "files.xml.version"), std::to_string(ahead) + "\n");
  WriteFile(Game() / "new.txt", "new");
  const PublishRun next = PublishGame({"--sign", Private().string()});
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(Signature().version, ahead + 1) << "above the record, not the clock";
  EXPECT_EQ(ReadFile(Out() / "files.xml.version"), std::to_string(ahead + 1) + "\n");
  EXPECT_EQ(next.out.find("no list was signed"), std::string::npos) << next.out;
}

TEST_F(PublishSigningTest, AFolderSignedBeforeTheRecordWasKeptKeepsItsVersionOnceUnsigned) {
  const std::uint64_t ahead = UtcSeconds() + kYear;
  ASSERT_EQ(
      PublishGame({"--sign", Private().string(), "--list-version", std::to_string(ahead)}).status,
      0);
  fs::remove(Out() / "files.xml.version");
  ASSERT_EQ(PublishGame({}).status, 0);
  EXPECT_EQ(ReadFile(Out() / "files.xml.version"), std::to_string(ahead) + "\n");
}

TEST_F(PublishSigningTest, AFreshOutputFolderIsToldHowToCarryTheVersionOver) {
  const PublishRun first = PublishGame({"--sign", Private().string()});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("no list was signed for " + Out().string() +
                           " before: if lists signed with this key were published from another "
                           "folder, copy its files.xml.version here first"),
            std::string::npos)
      << first.out;
  // The operator's move: the record copied into the new folder carries the version on.
  const std::uint64_t ahead = UtcSeconds() + kYear;
  WriteFile(temp.Path() / "moved" / "files.xml.version", std::to_string(ahead) + "\r\n");
  const PublishRun moved =
      Publish({Game().string(), (temp.Path() / "moved").string(), "--sign", Private().string()});
  ASSERT_EQ(moved.status, 0) << moved.err;
  EXPECT_EQ(moved.out.find("no list was signed"), std::string::npos) << moved.out;
  EXPECT_NE(moved.out.find("as version " + std::to_string(ahead + 1)), std::string::npos)
      << moved.out;
}

TEST_F(PublishSigningTest, RefusesVersionsThatWouldStrandThePlayers) {
  const std::uint64_t now = UtcSeconds();
  const std::string limit = "9223372036854775808";  // 2^63
  const struct {
    const char* record;  // files.xml.version before, or nothing
    std::string version;
    const char* message;  // nothing: signed
  } cases[] = {
      {nullptr, limit, "is 2^63 or more"},
      {nullptr, "18446744073709551615", "is 2^63 or more"},
      {nullptr, std::to_string(now + 101 * kYear), "is more than 100 years ahead of the clock"},
      {nullptr, std::to_string(now + 99 * kYear), nullptr},
      {"9223372036854775806\n", "", nullptr},  // 2^63 - 1 is the last one
      {"9223372036854775807\n", "", "a version must grow and stay below 2^63"},
      {"600\n", "600", "--list-version 600 does not grow: version 600 was signed"},
      // A record already far ahead: its players hold it, so the next version is the way on.
      {"9000000000000000000\n", "", nullptr},
      {"9000000000000000000\n", "9000000000000000002", "is more than 100 years ahead"},
      {"1\n2\n", "", "files.xml.version is not one version number"},
      {"-5\n", "", "files.xml.version is not one version number"},
      {"", "", "files.xml.version is not one version number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.record ? c.record : "no record") + " " + c.version);
    fs::remove_all(Out());
    if (c.record) WriteFile(Out() / "files.xml.version", c.record);
    std::vector<std::string> flags = {"--sign", Private().string()};
    if (!c.version.empty()) flags.insert(flags.end(), {"--list-version", c.version});
    const PublishRun run = PublishGame(flags);
    if (c.message == nullptr) {
      EXPECT_EQ(run.status, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Out() / "files.xml"));
    EXPECT_EQ(fs::exists(Out() / "files.xml.version"), c.record != nullptr);
  }
}

TEST_F(PublishSigningTest, SeveralKeysSignTheSameListSideBySide) {
  const fs::path nextPrivate = temp.Path() / "next.pem";
  const fs::path nextPublic = temp.Path() / "next.pub";
  ASSERT_EQ(Publish({"--make-key", nextPrivate.string(), nextPublic.string()}).status, 0);
  const PublishRun run =
      PublishGame({"--sign", Private().string(), "--sign", nextPrivate.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(" days, with 2 keys\n"), std::string::npos) << run.out;
  const std::string file = ReadFile(Out() / "files.xml.sig");
  EXPECT_TRUE(file.starts_with(engine::kSignaturesMagic));
  Signature();
  const std::string next = ReadFile(nextPublic);
  EXPECT_EQ(engine::CheckListSignature(std::as_bytes(std::span(next)), file,
                                       ReadFile(Out() / "files.xml")),
            engine::SignatureCheck::kGood);
}

TEST_F(PublishSigningTest, ASignedListCarriesEachFilesSha256AndAnUnsignedOneNone) {
  WriteFile(Game() / "data" / "b.bin", std::string(100'000, 'b'));
  ASSERT_EQ(PublishGame({"--sign", Private().string()}).status, 0);
  const std::string list = ReadFile(Out() / "files.xml");
  for (const auto& [name, content] : {std::pair<std::string, std::string>{"game.exe", "MZ game"},
                                      {"data\\b.bin", std::string(100'000, 'b')}}) {
    const std::size_t at = list.find("path=\"" + name + "\"");
    ASSERT_NE(at, std::string::npos) << list;
    const std::string line = list.substr(at, list.find('\n', at) - at);
    EXPECT_NE(line.find(" sha256=\"" + testing_support::Sha256Hex(content) + "\""),
              std::string::npos)
        << line;
  }
  ASSERT_EQ(PublishGame({}).status, 0);
  EXPECT_EQ(ReadFile(Out() / "files.xml").find("sha256"), std::string::npos);
}

}  // namespace
}  // namespace publish
