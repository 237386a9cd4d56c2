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
  static const std::bitset<65536> kFilter = MakeFilter();
  return kFilter;
}

}  // namespace

void BlockScanner::Reset() {
  window_ = 0;
  bits_ = kHeaderBits;
  endComplete_ = 0;
}

std::size_t BlockScanner::Scan(std::string_view bytes, std::deque<Candidate>& found) {
  const std::bitset<65536>& filter = Filter();
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    window_ = window_ << 8 | static_cast<std::uint8_t>(bytes[taken++]);
    bits_ += 8;
    if (filter.test((window_ >> 24) & 0xFFFF)) Check(found);
    if (endComplete_ != 0 && bits_ >= endComplete_) {
      endComplete_ = NextEndComplete(found);
      break;
    }
  }
  return taken;
}

// Two end magics can overlap: the later one's CRC is waited for too.
std::uint64_t BlockScanner::NextEndComplete(const std::deque<Candidate>& found) const {
  for (const Candidate& candidate : found) {
    const std::uint64_t complete = candidate.bit + kMagicAndCrcBits;
    if (candidate.end && complete > bits_) return complete;
  }
  return 0;
}

void BlockScanner::Check(std::deque<Candidate>& found) {
  // The earliest start first: a larger shift ends the magic earlier.
  for (int shift = 7; shift >= 0; --shift) {
    const std::uint64_t value = (window_ >> shift) & kMagicMask;
    if (value != kBlockMagic && value != kEndMagic) continue;
    const std::uint64_t end = bits_ - static_cast<std::uint64_t>(shift);
    // Bits before the body are zeros of the fresh window, not stream bits.
    if (end < kHeaderBits + kMagicBits) continue;
    found.push_back({end - kMagicBits, value == kEndMagic});
    if (value == kEndMagic && endComplete_ == 0) endComplete_ = end + kMagicAndCrcBits - kMagicBits;
  }
}

}  // namespace engine::bz2
