/*
 * Computes the PE image checksum. It sums the file's 16-bit little-endian words, reading
 * past-the-end and checksum-field bytes as zero, folds the carries back into 16 bits, and adds the
 * file length.
 */
#include "tools/pakwright/pe_checksum.h"

#include <cassert>

namespace tools::brand::pe {

std::uint32_t PeChecksum(std::span<const std::byte> file, std::size_t checksumField) {
  assert(checksumField + 4 <= file.size());
  const auto byteAt = [&](std::size_t at) -> std::uint64_t {
    if (at >= file.size() || (at >= checksumField && at < checksumField + 4)) return 0;
    return std::to_integer<std::uint64_t>(file[at]);
  };
  std::uint64_t sum = 0;
  for (std::size_t at = 0; at < file.size(); at += 2) sum += byteAt(at) | (byteAt(at + 1) << 8);
  while ((sum >> 16) != 0) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint32_t>(sum + file.size());
}

}  // namespace tools::brand::pe
