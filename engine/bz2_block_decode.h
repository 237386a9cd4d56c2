#pragma once
// libbz2 over pieces of a stream: one block alone, or a stream read on from a block boundary.
#include <functional>
#include <span>

#include "engine/bz2_block_bits.h"

namespace engine::bz2 {

// Receives decoded bytes in order; false stops the decoding.
using DecodedSink = std::function<bool(std::span<const char>)>;

enum class BlockDecode { kValid, kInvalid, kStopped };

// Decodes `piece` as one block of a stream of `level`, handing its output to `sink` in slices of
// at most 65,536 bytes. Valid means whole, its CRC matched and every bit of the piece was used.
// Output reaches the sink before the block's CRC is known.
BlockDecode DecodeBlock(const BitPiece& piece, int level, const DecodedSink& sink);

// Whether a stream of `level` read on from the block boundary where `piece` begins takes all of
// `piece` without a fault and waits for more: false when the bits are damaged (or end the stream,
// which a caller that could not resolve them as blocks must not believe either).
bool ReadsOnPast(const BitPiece& piece, int level);

}  // namespace engine::bz2
