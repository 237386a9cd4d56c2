#pragma once
// Finds every place in a bzip2 stream's body where a block magic or the end-of-stream magic
// appears, at any bit offset. Coded data can hold the same patterns by chance, so these are
// candidates: the decoder tells true boundaries from false ones.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

namespace engine::bz2 {

struct Candidate {
  std::uint64_t bit;  // where the magic begins, counted from the stream's first bit
  bool end;           // the end-of-stream magic (else a block magic)
};

class BlockScanner {
 public:
  // Starts over for the body of a new stream, which begins after its 32-bit header.
  void Reset();
  // Scans the next body bytes, adding what it finds to `found` in stream order. Stops once an end
  // magic and the CRC after it have been seen, so that the bytes of the next stream are not
  // scanned as this one's; returns how many bytes it took.
  std::size_t Scan(std::string_view bytes, std::deque<Candidate>& found);
  // Stream bits seen so far, the header included.
  std::uint64_t Bits() const { return bits_; }

 private:
  void Check(std::deque<Candidate>& found);
  std::uint64_t NextEndComplete(const std::deque<Candidate>& found) const;

  std::uint64_t window_ = 0;  // the last 64 bits seen, the newest in the low bits
  std::uint64_t bits_ = 0;
  std::uint64_t endComplete_ = 0;  // where the CRC of the last end magic found ends; 0: none
};

}  // namespace engine::bz2
