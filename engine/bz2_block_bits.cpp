/*
 * Moves bzip2 blocks, which start at any bit offset, onto byte boundaries so that libbz2 can
 * decode each one alone. BitPiece slices are read, split and joined by stream bit number.
 * StreamFrom and SingleBlockStream write the header, copy the piece's whole bytes shifted into
 * alignment, and send the leftover bits through a BitWriter; SingleBlockStream also appends the
 * end magic and the CRC.
 */
#include "engine/bz2_block_bits.h"

#include <cassert>

namespace engine::bz2 {
namespace {

// Appends bits most significant first, padding the last byte with zeros.
class BitWriter {
 public:
  // Appends to `out` by reference, so `out` must outlive the writer and its Flush.
  explicit BitWriter(std::string& out) : out_(out) {}

  void Flush() {
    // Lifts the pending bits to the top of the last byte: three pending bits 101 become 10100000.
    if (count_ > 0) out_.push_back(static_cast<char>(pending_ << (8 - count_)));
    count_ = 0;
  }

  void Put(std::uint64_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      pending_ = static_cast<unsigned>(pending_ << 1 | ((value >> bit) & 1));
      if (++count_ == 8) {
        out_.push_back(static_cast<char>(pending_));
        pending_ = 0;
        count_ = 0;
      }
    }
  }

 private:
  std::string& out_;
  unsigned pending_ = 0;
  int count_ = 0;
};

// The whole bytes of `piece`'s bits, moved to byte alignment.
void AppendAligned(std::string& out, const BitPiece& piece) {
  // Only whole bytes are copied here; the last Bits() % 8 bits are left to the caller.
  const std::uint64_t whole = piece.Bits() / 8;
  const unsigned shift = piece.startBit % 8;
  const std::uint8_t* bytes = piece.bytes.data();
  if (shift == 0) {
    out.append(reinterpret_cast<const char*>(bytes), whole);
    return;
  }
  for (std::uint64_t i = 0; i < whole; ++i) {
    // The left shift drops the shift bits that lie before startBit, and the next byte fills the
    // low end; with shift 3, the output is bytes[i] << 3 | bytes[i+1] >> 5, cut to eight bits by
    // the cast.
    out.push_back(static_cast<char>((bytes[i] << shift) | (bytes[i + 1] >> (8 - shift))));
  }
}

}  // namespace

std::uint64_t MaxBlockBits(int level) {
  // Level 9: 9 × 100,000 × 20 + 400,000 = 18,400,000 bits.
  return static_cast<std::uint64_t>(level) * 100'000 * 20 + 400'000;
}

std::uint32_t ReadBits(const BitPiece& piece, std::uint64_t at, int count) {
  assert(at >= piece.startBit && at + count <= piece.endBit);
  // bytes[0] is the stream byte startBit / 8, so offsets count from that byte's first bit.
  const std::uint64_t base = piece.startBit / 8 * 8;
  std::uint32_t value = 0;
  for (std::uint64_t bit = at - base; bit < at - base + count; ++bit) {
    // A byte's first stream bit is its most significant, hence 7 - bit % 8.
    value = value << 1 | ((piece.bytes[bit / 8] >> (7 - bit % 8)) & 1);
  }
  return value;
}

BitPiece SplitAt(BitPiece& piece, std::uint64_t at) {
  assert(at >= piece.startBit && at <= piece.endBit);
  const std::uint64_t base = piece.startBit / 8;
  // `rest` starts at the byte that holds bit `at`, so an unaligned cut leaves that byte in both
  // halves.
  std::vector<std::uint8_t> rest(piece.bytes.begin() + static_cast<std::ptrdiff_t>(at / 8 - base),
                                 piece.bytes.end());
  BitPiece head{std::move(piece.bytes), piece.startBit, at};
  head.bytes.resize((at + 7) / 8 - base);
  piece.bytes = std::move(rest);
  piece.startBit = at;
  return head;
}

BitPiece Joined(BitPiece front, const BitPiece& back) {
  assert(front.endBit == back.startBit);
  // Cuts front just before back's first byte, which back carries whole, then appends back.
  front.bytes.resize(back.startBit / 8 - front.startBit / 8);
  front.bytes.insert(front.bytes.end(), back.bytes.begin(), back.bytes.end());
  front.endBit = back.endBit;
  return front;
}

std::uint32_t StoredBlockCrc(const BitPiece& piece) {
  // The CRC sits right after the 48-bit magic at the piece's start.
  return ReadBits(piece, piece.startBit + kMagicBits, 32);
}

namespace {

// The header and `piece`'s bits, moved to byte alignment; the last bits wait in `tail`.
void PutAligned(std::string& out, const BitPiece& piece, int level, BitWriter& tail) {
  out = "BZh";
  out.push_back(static_cast<char>('0' + level));
  out.reserve(out.size() + piece.Bits() / 8 + 16);
  AppendAligned(out, piece);
  // Bits past the last whole byte go one at a time through `tail`, which the callers flush after
  // any trailer.
  for (std::uint64_t bit = piece.startBit + piece.Bits() / 8 * 8; bit < piece.endBit; ++bit) {
    tail.Put(ReadBits(piece, bit, 1), 1);
  }
}

}  // namespace

std::string StreamFrom(const BitPiece& piece, int level) {
  std::string out;
  BitWriter tail(out);
  PutAligned(out, piece, level, tail);
  tail.Flush();
  return out;
}

std::string SingleBlockStream(const BitPiece& piece, int level) {
  std::string out;
  BitWriter tail(out);
  PutAligned(out, piece, level, tail);
  // With a single block, CombinedCrc(0, blockCrc) is blockCrc itself, so the block's CRC serves as
  // the stream CRC, with no padding before the end magic.
  tail.Put(kEndMagic, kMagicBits);
  tail.Put(StoredBlockCrc(piece), 32);
  tail.Flush();
  return out;
}

}  // namespace engine::bz2
