// publish --make-key and --sign, read back with the launcher's own signature reader.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/list_signature.h"
#include "testkit/file_helpers.h"
#include "testkit/temp_folder.h"
#include "tests/support/file_readers.h"
#include "tests/support/publish_run.h"

namespace publish {
namespace {

namespace fs = std::filesystem;
using testing_support::PublishRun;
using testing_support::ReadFile;
using testing_support::WriteFile;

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

  fs::path Game() const { return temp_.Path() / "game"; }
  fs::path Out() const { return temp_.Path() / "out"; }
  fs::path Private() const { return temp_.Path() / "list.pem"; }
  fs::path Public() const { return temp_.Path() / "list.pub"; }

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
    const auto signature = engine::ReadListSignature(ReadFile(Out() / "files.xml.sig"));
    EXPECT_TRUE(signature);
    if (!signature) return {};
    const std::string key = ReadFile(Public());
    EXPECT_TRUE(engine::IsSignedBy(std::as_bytes(std::span(key)), *signature,
                                   ReadFile(Out() / "files.xml")));
    return *signature;
  }

  testing_support::TempFolder temp_;
};

TEST_F(PublishSigningTest, MakesAPrivateKeyOnlyItsOwnerReadsAndNeverWritesOverOne) {
  EXPECT_EQ(testing_support::OthersWhoMayRead(Private()), "");
  EXPECT_EQ(fs::file_size(Public()), engine::kListKeyBytes);
  const std::string before = ReadFile(Private());
  const PublishRun again =
      Publish({"--make-key", Private().string(), (temp_.Path() / "new.pub").string()});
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
  const PublishRun chosen =
      PublishGame({"--sign", Private().string(), "--list-version", "99999999999"});
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(Signature().version, 99999999999u);
}

TEST_F(PublishSigningTest, RefusesWhatWouldMakeABadSignatureBeforeWritingAnything) {
  WriteFile(temp_.Path() / "not-a-key.pem", "-----BEGIN PRIVATE KEY-----\n");
  ASSERT_EQ(PublishGame({"--sign", Private().string(), "--list-version", "50"}).status, 0);
  const std::string list = ReadFile(Out() / "files.xml");
  WriteFile(Game() / "new.txt", "new");
  const struct {
    std::vector<std::string> flags;
    int status;
    const char* message;
  } cases[] = {
      {{"--sign", Private().string(), "--list-version", "50"}, 1, "does not grow"},
      {{"--sign", (temp_.Path() / "not-a-key.pem").string()}, 1, "is not a PEM Ed25519"},
      {{"--sign", Public().string()}, 1, "is not a PEM Ed25519"},
      {{"--sign", Private().string(), "--expires", "0"}, 2, "--expires from 1 to 3650"},
      {{"--sign", Private().string(), "--expires", "3651"}, 2, "--expires from 1 to 3650"},
      {{"--sign", Private().string(), "--list-version", "-1"}, 2, "--list-version a whole"},
      {{"--expires", "5"}, 2, "usage:"},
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

TEST_F(PublishSigningTest, AnUnsignedPublishRemovesTheSignatureOfTheListBefore) {
  ASSERT_EQ(PublishGame({"--sign", Private().string()}).status, 0);
  const PublishRun run = PublishGame({});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(Out() / "files.xml.sig"));
  EXPECT_NE(run.out.find("removed files.xml.sig"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace publish
