#pragma once
// SHA-1 (FIPS 180-4), the digest that scrambles and guards the image pack.
#include <array>
#include <cstddef>
#include <span>

namespace skin {

using Sha1 = std::array<std::byte, 20>;

Sha1 Sha1Digest(std::span<const std::byte> bytes);

}  // namespace skin
