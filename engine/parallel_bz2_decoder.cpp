#include "engine/parallel_bz2_decoder.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace engine {

using bz2::BitPiece;
using bz2::BlockJob;
using bz2::Candidate;
using bz2::DecodedSink;

ParallelBz2Decoder::ParallelBz2Decoder(unsigned workers) : workers_(workers) {}

ParallelBz2Decoder::~ParallelBz2Decoder() {
  End();
}

void ParallelBz2Decoder::Init() {
  End();
  if (!pool_) {
    pool_ = std::make_unique<bz2::BlockPool>(
        workers_ != 0 ? workers_ : std::max(1u, std::thread::hardware_concurrency()));
  }
  phase_ = Phase::kHeader;
  level_ = 0;
  headerBytes_ = 0;
  totalIn_ = 0;
  scanner_.Reset();
  started_ = false;
  open_ = BitPiece{{}, bz2::kHeaderBits, bz2::kHeaderBits};
  combinedCrc_ = 0;
  endByte_ = 0;
}

void ParallelBz2Decoder::End() {
  if (pool_) pool_->Drop();
  inFlight_.clear();
  candidates_.clear();
  open_ = BitPiece();
  phase_ = Phase::kIdle;
}

void ParallelBz2Decoder::StopWorkers() {
  End();
  pool_.reset();
}

DecodeResult ParallelBz2Decoder::Decompress(std::string_view& input, const DecodedSink& sink) {
  if (phase_ == Phase::kIdle) return DecodeResult::kIdle;
  if (phase_ == Phase::kHeader && !TakeHeader(input)) return DecodeResult::kNotBzip2;
  if (phase_ == Phase::kHeader) return DecodeResult::kNeedInput;
  Step step = Step::kGoOn;
  while (step == Step::kGoOn && !input.empty()) {
    const std::size_t taken = scanner_.Scan(input, candidates_);
    open_.bytes.insert(open_.bytes.end(), input.begin(), input.begin() + taken);
    open_.endBit = scanner_.Bits();
    totalIn_ = static_cast<std::int64_t>(scanner_.Bits() / 8);
    input.remove_prefix(taken);
    step = ProcessCandidates(sink);
  }
  // The scanner stops at the byte that completes an end's CRC: the stream's last byte.
  assert(step != Step::kEnded || endByte_ == scanner_.Bits() / 8);
  if (step == Step::kEnded) End();
  return Outcome(step);
}

DecodeResult ParallelBz2Decoder::Outcome(Step step) {
  switch (step) {
    case Step::kGoOn:
      return DecodeResult::kNeedInput;
    case Step::kEnded:
      return DecodeResult::kStreamEnd;
    case Step::kDataError:
      return DecodeResult::kDataError;
    case Step::kSinkRefused:
      break;
  }
  return DecodeResult::kSinkRefused;
}

bool ParallelBz2Decoder::TakeHeader(std::string_view& input) {
  while (headerBytes_ < 4 && !input.empty()) {
    const char byte = input.front();
    const bool fits = headerBytes_ < 3 ? byte == "BZh"[headerBytes_] : byte >= '1' && byte <= '9';
    if (!fits) return false;
    if (headerBytes_ == 3) level_ = byte - '0';
    ++headerBytes_;
    ++totalIn_;
    input.remove_prefix(1);
  }
  if (headerBytes_ == 4) phase_ = Phase::kBody;
  return true;
}

ParallelBz2Decoder::Step ParallelBz2Decoder::ProcessCandidates(const DecodedSink& sink) {
  while (!candidates_.empty()) {
    const Candidate candidate = candidates_.front();
    // The end magic is taken once its combined CRC has arrived too.
    if (candidate.end && scanner_.Bits() < candidate.bit + bz2::kMagicAndCrcBits) break;
    candidates_.pop_front();
    const Step step = TakeCandidate(candidate, sink);
    if (step != Step::kGoOn) return step;
  }
  // The body begins with a block or the end, as libbz2 insists too.
  const bool firstMissing = candidates_.empty() || candidates_.front().bit != bz2::kHeaderBits;
  if (!started_ && scanner_.Bits() >= bz2::kHeaderBits + bz2::kMagicBits && firstMissing) {
    return Step::kDataError;
  }
  if (open_.Bits() > bz2::MaxBlockBits(level_)) return Step::kDataError;
  return DeliverReady(sink);
}

ParallelBz2Decoder::Step ParallelBz2Decoder::TakeCandidate(const Candidate& candidate,
                                                           const DecodedSink& sink) {
  if (!started_) return FirstBoundary(candidate, sink);
  // A magic inside the magic and CRC of the piece at hand is not a boundary.
  if (candidate.bit < open_.startBit + bz2::kMagicAndCrcBits) return Step::kGoOn;
  return candidate.end ? EndAt(candidate.bit, sink) : Cut(candidate.bit, sink);
}

ParallelBz2Decoder::Step ParallelBz2Decoder::FirstBoundary(const Candidate& candidate,
                                                           const DecodedSink& sink) {
  if (candidate.bit != bz2::kHeaderBits) return Step::kDataError;
  started_ = true;
  return candidate.end ? EndAt(candidate.bit, sink) : Step::kGoOn;
}

ParallelBz2Decoder::Step ParallelBz2Decoder::Cut(std::uint64_t at, const DecodedSink& sink) {
  // Waiting first: a failed block joins the open piece, which this cut then ends.
  while (inFlight_.size() >= MaxInFlight()) {
    const Step step = ResolveOldest(sink);
    if (step != Step::kGoOn) return step;
  }
  inFlight_.push_back(Start(bz2::SplitAt(open_, at)));
  return Step::kGoOn;
}

ParallelBz2Decoder::Step ParallelBz2Decoder::EndAt(std::uint64_t at, const DecodedSink& sink) {
  if (at > open_.startBit && inFlight_.empty()) {
    // A stream's only unresolved block (every small file's one block): decoded right here.
    auto job = NewJob(bz2::SplitAt(open_, at));
    pool_->RunHere(*job);
    inFlight_.push_back(std::move(job));
  } else if (at > open_.startBit) {
    const Step step = Cut(at, sink);
    if (step != Step::kGoOn) return step;
  }
  while (!inFlight_.empty()) {
    const Step step = ResolveOldest(sink);
    if (step != Step::kGoOn) return step;
  }
  if (open_.startBit != at) return FalseEnd(at);
  if (bz2::ReadBits(open_, at + bz2::kMagicBits, 32) != combinedCrc_) return Step::kDataError;
  endByte_ = (at + bz2::kMagicAndCrcBits + 7) / 8;
  return Step::kEnded;
}

// The bits from the last true boundary to this end magic are not whole blocks: either the magic is
// coded data inside a block that runs on, or the stream is damaged. libbz2, reading on from that
// boundary, tells which.
ParallelBz2Decoder::Step ParallelBz2Decoder::FalseEnd(std::uint64_t at) {
  BitPiece upToEnd = open_;
  upToEnd.endBit = at + bz2::kMagicAndCrcBits;
  return bz2::ReadsOnPast(upToEnd, level_) ? Step::kGoOn : Step::kDataError;
}

// The oldest piece always begins at a true boundary. When it is not one whole block, the boundary
// after it was false: it is joined with the next piece and decoded again.
ParallelBz2Decoder::Step ParallelBz2Decoder::ResolveOldest(const DecodedSink& sink) {
  const std::shared_ptr<BlockJob> job = inFlight_.front();
  inFlight_.pop_front();
  pool_->Wait(*job);
  if (job->valid) {
    combinedCrc_ = bz2::CombinedCrc(combinedCrc_, bz2::StoredBlockCrc(job->piece));
    return Deliver(*job, sink);
  }
  if (inFlight_.empty()) {
    open_ = bz2::Joined(std::move(job->piece), open_);
    return open_.Bits() > bz2::MaxBlockBits(level_) ? Step::kDataError : Step::kGoOn;
  }
  BitPiece joined = bz2::Joined(std::move(job->piece), inFlight_.front()->piece);
  inFlight_.pop_front();
  if (joined.Bits() > bz2::MaxBlockBits(level_)) return Step::kDataError;
  inFlight_.push_front(Start(std::move(joined)));
  return Step::kGoOn;
}

ParallelBz2Decoder::Step ParallelBz2Decoder::Deliver(const BlockJob& job, const DecodedSink& sink) {
  if (job.oversize) {
    switch (bz2::DecodeBlock(job.piece, level_, sink)) {
      case bz2::BlockDecode::kValid:
        return Step::kGoOn;
      case bz2::BlockDecode::kStopped:
        return Step::kSinkRefused;
      case bz2::BlockDecode::kInvalid:
        return Step::kDataError;
    }
  }
  constexpr std::size_t kSlice = 65536;
  for (std::size_t at = 0; at < job.output.size(); at += kSlice) {
    const std::size_t size = std::min(kSlice, job.output.size() - at);
    if (!sink(std::span<const char>(job.output.data() + at, size))) return Step::kSinkRefused;
  }
  return Step::kGoOn;
}

ParallelBz2Decoder::Step ParallelBz2Decoder::DeliverReady(const DecodedSink& sink) {
  while (!inFlight_.empty() && pool_->IsDone(*inFlight_.front())) {
    const Step step = ResolveOldest(sink);
    if (step != Step::kGoOn) return step;
  }
  return Step::kGoOn;
}

std::shared_ptr<BlockJob> ParallelBz2Decoder::Start(BitPiece piece) {
  auto job = NewJob(std::move(piece));
  pool_->Submit(job);
  return job;
}

std::shared_ptr<BlockJob> ParallelBz2Decoder::NewJob(BitPiece piece) const {
  auto job = std::make_shared<BlockJob>();
  job->piece = std::move(piece);
  job->level = level_;
  return job;
}

// Enough blocks for every worker and the next few: more would hold memory without speed.
std::size_t ParallelBz2Decoder::MaxInFlight() const {
  return 2 * static_cast<std::size_t>(pool_->Workers()) + 2;
}

}  // namespace engine
