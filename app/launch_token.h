#pragma once
// The launch token that Start hands the game in its environment: 24 upper-case hexadecimal digits,
// R1, R1 XOR T and R2 (8 digits each, leading zeros written), where T is the tick count at the
// click, so piece 1 XOR piece 2 gives back T.
#include <cstdint>
#include <random>
#include <string>

namespace app {

inline constexpr std::u16string_view kTokenVariable = u"__voskUpdater__";

std::u16string LaunchToken(std::uint32_t tick, std::uint32_t r1, std::uint32_t r2);

// The program's generator for R1 and R2: seeded once when the program starts, then drawn from in
// order. Values lie in 0 .. 2^31 - 2. Window thread only.
class TokenRandom {
 public:
  TokenRandom();
  explicit TokenRandom(std::uint32_t seed) : engine_(seed) {}
  std::uint32_t Next();

 private:
  std::mt19937 engine_;
};

}  // namespace app
