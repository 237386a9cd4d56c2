/*
 * Formats the launch token from a tick count and two draws of TokenRandom, which holds one
 * Mersenne Twister seeded from std::random_device or from a given seed.
 */
#include "app/launch_token.h"

namespace app {
namespace {

void AppendHex8(std::u16string& text, std::uint32_t value) {
  constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  // The most significant nibble comes first and all 8 digits are always written: 0x1F gives
  // "0000001F".
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

std::u16string LaunchToken(std::uint32_t tick, std::uint32_t r1, std::uint32_t r2) {
  std::u16string token;
  token.reserve(24);
  AppendHex8(token, r1);
  AppendHex8(token, r1 ^ tick);
  AppendHex8(token, r2);
  return token;
}

TokenRandom::TokenRandom() : engine_(std::random_device{}()) {}

std::uint32_t TokenRandom::Next() {
  // The distribution is made afresh on each call; only engine_ carries state between draws.
  std::uniform_int_distribution<std::uint32_t> range(0, 0x7FFFFFFEu);
  return range(engine_);
}

}  // namespace app
