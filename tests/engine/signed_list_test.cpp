// The refusals of a keyed launcher, with the player's clock and record given; the same refusals
// against real servers are in tests/integration/test_signed_list.py.
#include "engine/signed_list.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "testkit/file_helpers.h"
#include "tools/publish/list_signing.h"

namespace engine {
namespace {

constexpr std::string_view kList = "<files/>";

TEST(ListRefusal, AnExpiryNamesThePlayersClockHoweverWrongItIs) {
  publish::SigningOptions options;
  options.keyFile = LAUNCHER_TEST_FIXTURES "/list_key.pem";
  options.version = 7;
  const std::string signatureFile = publish::ListSigner(options, 0).Sign(kList);
  const std::string key = testing_support::ReadFile(LAUNCHER_TEST_FIXTURES "/list_key.pub");
  const auto refusal = [&](std::uint64_t now) {
    return ListRefusal(std::as_bytes(std::span(key)), signatureFile, kList, AcceptedList{}, now);
  };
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
    EXPECT_TRUE(
        text.starts_with(u"The updates list was refused: its signature expired on 20") &&
        text.ends_with(u" UTC; this computer's clock says " + std::u16string(c.clock) + u"."))
        << platform::Utf8FromUtf16(text);
  }
}

}  // namespace
}  // namespace engine
