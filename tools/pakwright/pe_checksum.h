#pragma once
// The PE image checksum (the optional header's CheckSum field).
#include <cstddef>
#include <cstdint>
#include <span>

namespace tools::brand::pe {

// The checksum of `file` as the image help library computes it: the one's-complement sum of its
// 16-bit little-endian words, the 4-byte checksum field at `checksumField` counted as zero, plus
// the file's length.
std::uint32_t PeChecksum(std::span<const std::byte> file, std::size_t checksumField);

}  // namespace tools::brand::pe
