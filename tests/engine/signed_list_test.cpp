// The refusals of a keyed launcher, with the player's clock and record given, and the signature
// file's two formats as publish writes them; the same refusals against real servers are in
// tests/integration/test_signed_list.py.
#include "engine/signed_list.h"

#include <gtest/gtest.h>

#include "engine/list_signature.h"
#include "platform/text.h"
#include "testkit/file_helpers.h"
#include "tools/publish/list_signing.h"

namespace engine {
namespace {

// The list body every test signs and checks, unless a case swaps in another list.
constexpr std::string_view kList = "<files/>";
// Private key files read by publish; their public halves are list_key.pub and list_key_next.pub in
// the same fixture folder.
const std::string kKeyFile = LAUNCHER_TEST_FIXTURES "/list_key.pem";
const std::string kNextKeyFile = LAUNCHER_TEST_FIXTURES "/list_key_next.pem";

std::string PublicKey(const std::string& name) {
  return testing_support::ReadFile(LAUNCHER_TEST_FIXTURES "/" + name);
}

// files.xml.sig over `list` by the private keys `keyFiles`, as publish writes it.
std::string Signed(const std::vector<std::string>& keyFiles, std::string_view list = kList) {
  publish::SigningOptions options;
  for (const std::string& file : keyFiles) options.keyFiles.emplace_back(file);
  options.version = 7;
  return publish::ListSigner(options, 0).Sign(list);
}

// The span views the string's bytes in place, so the string must outlive the returned span.
std::span<const std::byte> Bytes(const std::string& text) {
  return std::as_bytes(std::span(text));
}

TEST(ListRefusal, AnExpiryNamesThePlayersClockHoweverWrongItIs) {
  const std::string signatureFile = Signed({kKeyFile});
  const std::string key = PublicKey("list_key.pub");
  // Only the clock varies; the record is an empty AcceptedList and the key matches the signature.
  const auto refusal = [&](std::uint64_t now) {
    return ListRefusal(Bytes(key), signatureFile, kList, AcceptedList{}, now);
  };
  // An empty refusal means the list is accepted, so a clock of 0 lies before the signature's
  // expiry.
  EXPECT_EQ(refusal(0), u"");
  const struct {
    std::uint64_t now;
    std::u16string_view clock;
  } kClocks[] = {
      {4102444800, u"2100-01-01 00:00 UTC"},
      {static_cast<std::uint64_t>(-86400), u"1969-12-31 00:00 UTC"},  // set before 1970
  };
  for (const auto& c : kClocks) {
    const std::u16string text = refusal(c.now);
    // Only the century of the expiry is checked, because its exact date is set inside the signer.
    EXPECT_TRUE(
        text.starts_with(u"The updates list was refused: its signature expired on 20") &&
        text.ends_with(u" UTC; this computer's clock says " + std::u16string(c.clock) + u"."))
        << platform::Utf8FromUtf16(text);
  }
}

TEST(ListSignatureFile, OneKeyKeepsTheFormatEveryLauncherReadsAndSeveralNameTheirKeys) {
  const std::string one = Signed({kKeyFile});
  ASSERT_EQ(one.size(), kSignatureFileBytes);
  EXPECT_TRUE(one.starts_with(kSignatureMagic));
  const std::string two = Signed({kKeyFile, kNextKeyFile});
  // Several keys give a 24-byte header, then one 72-byte record per key, each opening with its
  // 8-byte key id.
  ASSERT_EQ(two.size(), kSignatureHeaderBytes + 2 * 72);
  EXPECT_TRUE(two.starts_with(kSignaturesMagic));
  // Bytes 8 to 24 carry the version and expiry, which are the same in both formats.
  EXPECT_EQ(two.substr(8, 16), one.substr(8, 16)) << "the same version and expiry";

  const std::optional<ListSignature> read = ReadListSignature(two);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->signatures.size(), 2u);
  const std::string message = SignedListMessage(*read, kList);
  // The signed message begins with the whole header, so the version and expiry are signed along
  // with the list.
  EXPECT_TRUE(message.starts_with(two.substr(0, kSignatureHeaderBytes)));
  const std::string keys[] = {PublicKey("list_key.pub"), PublicKey("list_key_next.pub")};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read->signatures[i].keyId, KeyIdOf(Bytes(keys[i])));
    EXPECT_TRUE(IsSignedBy(Bytes(keys[i]), read->signatures[i].signature, message));
    EXPECT_FALSE(IsSignedBy(Bytes(keys[1 - i]), read->signatures[i].signature, message));
  }
  // Writing back what was read gives the original bytes.
  EXPECT_EQ(SignatureFileText(*read), two);
}

TEST(ListSignatureFile, AnySignatureByAnyKeyHeldWillDo) {
  const std::string key = PublicKey("list_key.pub");
  const std::string next = PublicKey("list_key_next.pub");
  // Held keys are passed as one concatenated byte string, so "other + key" means the launcher
  // holds two keys.
  const std::string other(32, '\x2a');  // a key that signed nothing here
  const std::string both = Signed({kKeyFile, kNextKeyFile});
  std::string swapped = both;  // each signature under the other key's id
  // Records start at bytes 24 and 96, so swapping 24..32 with 96..104 exchanges the two key ids.
  std::swap_ranges(swapped.begin() + 24, swapped.begin() + 32, swapped.begin() + 96);
  std::string seventeen(kSignaturesMagic);
  seventeen += both.substr(8, 16);
  // Seventeen copies of the first record, one past the 16-record limit the cases expect.
  for (int i = 0; i < 17; ++i) seventeen += both.substr(24, 72);
  const struct {
    const char* name;
    std::string keys;  // what the launcher holds
    std::string signatureFile;
    std::string_view list;
    SignatureCheck check;
  } cases[] = {
      {"one signature, its key", key, Signed({kKeyFile}), kList, SignatureCheck::kGood},
      {"one signature, its key second", other + key, Signed({kKeyFile}), kList,
       SignatureCheck::kGood},
      // A signature that names no key cannot tell a key the launcher lacks from a forgery.
      {"one signature, another key", key, Signed({kNextKeyFile}), kList, SignatureCheck::kNoMatch},
      {"two signatures, the first key", key, both, kList, SignatureCheck::kGood},
      {"two signatures, the second key", next, both, kList, SignatureCheck::kGood},
      {"two signatures, neither key", other, both, kList, SignatureCheck::kUnknownKey},
      {"two signatures, another list", next + key, both, "<files></files>",
       SignatureCheck::kNoMatch},
      {"signatures under each other's ids", key + next, swapped, kList, SignatureCheck::kNoMatch},
      {"a record cut short", key, both.substr(0, both.size() - 1), kList, SignatureCheck::kNoMatch},
      {"no record", key, both.substr(0, 24), kList, SignatureCheck::kNoMatch},
      {"more than 16 records", key, seventeen, kList, SignatureCheck::kNoMatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckListSignature(Bytes(c.keys), c.signatureFile, c.list), c.check);
  }
}

// When no held key matches, the refusal names every signing key's id, in file order and separated
// by commas.
TEST(ListRefusal, ALauncherWithoutAnyOfTheSigningKeysIsToldTheirIds) {
  const std::string other(32, '\x2a');
  const std::string key = PublicKey("list_key.pub");
  const std::string next = PublicKey("list_key_next.pub");
  const std::u16string refusal =
      ListRefusal(Bytes(other), Signed({kKeyFile, kNextKeyFile}), kList, AcceptedList{}, 0);
  EXPECT_EQ(refusal,
            u"The updates list was refused: it is signed by a key this launcher does not hold: " +
                platform::Utf16FromUtf8(KeyIdText(KeyIdOf(Bytes(key)))) + u", " +
                platform::Utf16FromUtf8(KeyIdText(KeyIdOf(Bytes(next)))) + u".");
}

}  // namespace
}  // namespace engine
