#include "engine/bz2_block_scanner.h"

#include <array>
#include <bitset>

#include "engine/bz2_block_bits.h"

namespace engine::bz2 {
namespace {

// A magic that ends inside the newest byte, at any of its 8 offsets, covers window bits 24..39
// whole; a table of those 16 values lets almost every byte pass with one look-up.
std::bitset<65536> MakeFilter() {
  std::bitset<65536> filter;
  for (const std::uint64_t magic : {kBlockMagic, kEndMagic}) {
    for (int shift = 0; shift < 8; ++shift) filter.set(((magic << shift) >> 24) & 0xFFFF);
  }
  return filter;
}

const std::bitset<65536>& Filter() {
  static const std::bitset<65536> filter = MakeFilter();
  return filter;
}

}  // namespace

void BlockScanner::Reset() {
  window_ = 0;
  bits_ = kHeaderBits;
}

void BlockScanner::Scan(std::string_view bytes, std::deque<Candidate>& found) {
  const std::bitset<65536>& filter = Filter();
  for (const char byte : bytes) {
    window_ = window_ << 8 | static_cast<std::uint8_t>(byte);
    bits_ += 8;
    if (filter.test((window_ >> 24) & 0xFFFF)) Check(found);
  }
}

void BlockScanner::Check(std::deque<Candidate>& found) const {
  // The earliest start first: a larger shift ends the magic earlier.
  for (int shift = 7; shift >= 0; --shift) {
    const std::uint64_t value = (window_ >> shift) & kMagicMask;
    if (value != kBlockMagic && value != kEndMagic) continue;
    const std::uint64_t end = bits_ - static_cast<std::uint64_t>(shift);
    // Bits before the body are zeros of the fresh window, not stream bits.
    if (end < kHeaderBits + kMagicBits) continue;
    found.push_back({end - kMagicBits, value == kEndMagic});
  }
}

}  // namespace engine::bz2
