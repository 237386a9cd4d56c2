/*
 * Decodes pieces of a bzip2 stream with libbz2 by wrapping them as whole streams, through
 * SingleBlockStream or StreamFrom, and turning libbz2's results into outcomes. Each Decode call
 * owns a fresh decompression, hands libbz2 all of its input at once and passes output to the sink
 * in slices of one 64 KiB buffer. DecodeBlock accepts only a stream that ended with every input
 * byte taken. ReadsOnPast accepts only a stream that took all input without a fault and still
 * wants more.
 */
#include "engine/bz2_block_decode.h"

#include <bzlib.h>

#include <array>
#include <string>

namespace engine::bz2 {
namespace {

// Owns a libbz2 decompression; default allocators.
class Decompression {
 public:
  Decompression() { ok_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK; }
  // Ends the stream only if init succeeded, so a failed init is never torn down.
  ~Decompression() {
    if (ok_) BZ2_bzDecompressEnd(&stream_);
  }
  Decompression(const Decompression&) = delete;
  Decompression& operator=(const Decompression&) = delete;

  bool Ok() const { return ok_; }
  bz_stream& Stream() { return stream_; }

 private:
  bz_stream stream_{};
  bool ok_ = false;
};

enum class Outcome { kEnded, kEndedEarly, kDamaged, kWantsMore, kStopped };

// Takes the string by value because libbz2's next_in is a non-const char pointer into it.
Outcome Decode(std::string input, const DecodedSink& sink) {
  Decompression decompression;
  if (!decompression.Ok()) return Outcome::kDamaged;
  bz_stream& stream = decompression.Stream();
  stream.next_in = input.data();
  stream.avail_in = static_cast<unsigned>(input.size());
  std::array<char, 65536> buffer;
  for (;;) {
    stream.next_out = buffer.data();
    stream.avail_out = buffer.size();
    const int result = BZ2_bzDecompress(&stream);
    // With 65,536 bytes of room and 1,000 left after the call, 64,536 bytes were produced.
    const std::size_t produced = buffer.size() - stream.avail_out;
    if ((result == BZ_OK || result == BZ_STREAM_END) && produced > 0 &&
        !sink(std::span<const char>(buffer.data(), produced))) {
      return Outcome::kStopped;
    }
    if (result == BZ_STREAM_END)
      return stream.avail_in == 0 ? Outcome::kEnded : Outcome::kEndedEarly;
    if (result != BZ_OK) return Outcome::kDamaged;
    // Output space left while all input is taken: the stream waits for more.
    if (stream.avail_out > 0) return Outcome::kWantsMore;
  }
}

}  // namespace

BlockDecode DecodeBlock(const BitPiece& piece, int level, const DecodedSink& sink) {
  switch (Decode(SingleBlockStream(piece, level), sink)) {
    case Outcome::kEnded:
      return BlockDecode::kValid;
    case Outcome::kStopped:
      return BlockDecode::kStopped;
    // kEndedEarly, kDamaged and kWantsMore all count as invalid: a single-block stream that still
    // wants input was cut short.
    default:
      return BlockDecode::kInvalid;
  }
}

bool ReadsOnPast(const BitPiece& piece, int level) {
  const auto discard = [](std::span<const char>) { return true; };
  // The discarding sink never refuses, so kStopped cannot occur here.
  return Decode(StreamFrom(piece, level), discard) == Outcome::kWantsMore;
}

}  // namespace engine::bz2
