#pragma once
// Decodes bzip2 streams while they arrive, one block on each worker: the arriving bytes are cut at
// block magics, each piece is decoded on the pool, and the decoded blocks reach the sink in stream
// order. A magic that coded data holds by chance cuts a piece too early; its decode fails, and
// the piece is joined with the next and decoded again. Only blocks whose CRC matched, in a stream
// whose combined CRC matched, end a stream. Memory stays bounded: at most a few blocks are in
// flight, and the decoder waits for the oldest before cutting more.
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

#include "engine/bz2_block_bits.h"
#include "engine/bz2_block_pool.h"
#include "engine/bz2_block_scanner.h"

namespace engine {

enum class DecodeResult {
  kNeedInput,    // every byte was taken; the stream goes on
  kStreamEnd,    // the stream ended; the input now begins after its last byte
  kNotBzip2,     // the bytes where the stream begins are not a bzip2 header
  kDataError,    // the stream is damaged
  kIdle,         // no stream was started
  kSinkRefused,  // the sink stopped the decoding
};

class ParallelBz2Decoder {
 public:
  // `workers` decode blocks; 0: one per logical processor. No thread starts before Init.
  explicit ParallelBz2Decoder(unsigned workers = 0);
  ~ParallelBz2Decoder();
  ParallelBz2Decoder(const ParallelBz2Decoder&) = delete;
  ParallelBz2Decoder& operator=(const ParallelBz2Decoder&) = delete;

  // Starts a new stream, forgetting any unfinished one.
  void Init();
  // Forgets the stream; Decompress then answers kIdle until the next Init.
  void End();
  bool Active() const { return phase_ != Phase::kIdle; }
  // Takes `input` (moved past what it took at a stream end) and delivers decoded bytes in order.
  // Decoded blocks may still be on their way when it returns kNeedInput; a stream end delivers
  // all of them first.
  DecodeResult Decompress(std::string_view& input, const bz2::DecodedSink& sink);
  // Bytes of the current stream taken so far.
  std::int64_t TotalIn() const { return totalIn_; }
  // Ends the worker threads (Init starts them again).
  void StopWorkers();

 private:
  enum class Phase { kIdle, kHeader, kBody };
  enum class Step { kGoOn, kEnded, kDataError, kSinkRefused };

  bool TakeHeader(std::string_view& input);
  static DecodeResult Outcome(Step step);
  Step ProcessCandidates(const bz2::DecodedSink& sink);
  Step TakeCandidate(const bz2::Candidate& candidate, const bz2::DecodedSink& sink);
  Step FirstBoundary(const bz2::Candidate& candidate, const bz2::DecodedSink& sink);
  Step Cut(std::uint64_t at, const bz2::DecodedSink& sink);
  Step EndAt(std::uint64_t at, const bz2::DecodedSink& sink);
  Step FalseEnd(std::uint64_t at);
  Step ResolveOldest(const bz2::DecodedSink& sink);
  Step Deliver(const bz2::BlockJob& job, const bz2::DecodedSink& sink);
  Step DeliverReady(const bz2::DecodedSink& sink);
  std::shared_ptr<bz2::BlockJob> Start(bz2::BitPiece piece);
  std::shared_ptr<bz2::BlockJob> NewJob(bz2::BitPiece piece) const;
  std::size_t MaxInFlight() const;

  unsigned workers_;
  std::unique_ptr<bz2::BlockPool> pool_;
  Phase phase_ = Phase::kIdle;
  int level_ = 0;
  std::uint64_t headerBytes_ = 0;
  std::int64_t totalIn_ = 0;
  bz2::BlockScanner scanner_;
  std::deque<bz2::Candidate> candidates_;
  bool started_ = false;  // the first block (or the end) was found right after the header
  bz2::BitPiece open_;    // from the last cut to the newest bit
  std::deque<std::shared_ptr<bz2::BlockJob>> inFlight_;  // in stream order
  std::uint32_t combinedCrc_ = 0;
  std::uint64_t endByte_ = 0;  // where the ended stream's last byte is
};

}  // namespace engine
