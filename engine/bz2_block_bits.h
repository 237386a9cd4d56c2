#pragma once
// The bit-level shape of a bzip2 stream that block-parallel decoding relies on: blocks begin with a
// 48-bit magic at any bit offset and carry their CRC right after it; the stream ends with its own
// 48-bit magic and the combined CRC. A piece of the stream between two such magics can be handed
// to libbz2 alone, wrapped as a single-block stream.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::bz2 {

inline constexpr std::uint64_t kBlockMagic = 0x314159265359;
inline constexpr std::uint64_t kEndMagic = 0x177245385090;
inline constexpr std::uint64_t kMagicMask = 0xFFFFFFFFFFFF;
inline constexpr int kMagicBits = 48;
// "BZh" and the level digit.
inline constexpr std::uint64_t kHeaderBits = 32;
// A block carries at least its magic and its CRC; the end marker the same.
inline constexpr std::uint64_t kMagicAndCrcBits = 80;

// The most bits one block of `level` can take: every symbol of a full block in the longest code
// (20 bits), plus generous room for the tables and selectors. A longer piece is not one block.
std::uint64_t MaxBlockBits(int level);

// Bits [startBit, endBit) of a stream, numbered from the stream's first bit; bytes[0] is the
// stream's byte startBit / 8, and the last byte holds bit endBit - 1.
struct BitPiece {
  std::vector<std::uint8_t> bytes;
  std::uint64_t startBit = 0;
  std::uint64_t endBit = 0;

  std::uint64_t Bits() const { return endBit - startBit; }
};

// `count` (at most 32) bits of `piece` from stream bit `at`, most significant first.
std::uint32_t ReadBits(const BitPiece& piece, std::uint64_t at, int count);

// Cuts `piece` at stream bit `at`: returns the bits before it, `piece` keeps the rest.
BitPiece SplitAt(BitPiece& piece, std::uint64_t at);

// `front` followed by `back`, which begins where `front` ends.
BitPiece Joined(BitPiece front, const BitPiece& back);

// The block CRC stored after the block magic that begins `piece`.
std::uint32_t StoredBlockCrc(const BitPiece& piece);

// The stream's combined CRC after one more block.
constexpr std::uint32_t CombinedCrc(std::uint32_t combined, std::uint32_t blockCrc) {
  return ((combined << 1) | (combined >> 31)) ^ blockCrc;
}

// A whole bzip2 stream of level `level` holding the one block in `piece` (which starts at its
// block magic): the header, the block moved to byte alignment, and the end marker whose combined
// CRC is the block's own, so libbz2 checks both.
std::string SingleBlockStream(const BitPiece& piece, int level);

// The header of a stream of `level` followed by `piece`'s bits moved to byte alignment, as a
// stream that went on from there would read.
std::string StreamFrom(const BitPiece& piece, int level);

}  // namespace engine::bz2
