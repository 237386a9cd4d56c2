#include "engine/bz2_block_pool.h"

#include <bzlib.h>

#include <array>

namespace engine::bz2 {
namespace {

// Owns a libbz2 decompression; default allocators.
class Decompression {
 public:
  Decompression() { ok_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK; }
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

// Keeps what a job's block decodes to, up to the limit.
void Keep(BlockJob& job, std::span<const char> bytes) {
  if (job.oversize) return;
  if (job.output.size() + bytes.size() > kKeptOutputLimit) {
    job.oversize = true;
    std::string().swap(job.output);
    return;
  }
  job.output.append(bytes.data(), bytes.size());
}

void Run(BlockJob& job) {
  const BlockDecode result = DecodeBlock(job.piece, job.level, [&job](std::span<const char> bytes) {
    Keep(job, bytes);
    return true;
  });
  job.valid = result == BlockDecode::kValid;
  if (!job.valid) job.output.clear();
}

}  // namespace

BlockDecode DecodeBlock(const BitPiece& piece, int level, const DecodedSink& sink) {
  std::string input = SingleBlockStream(piece, level);
  Decompression decompression;
  if (!decompression.Ok()) return BlockDecode::kInvalid;
  bz_stream& stream = decompression.Stream();
  stream.next_in = input.data();
  stream.avail_in = static_cast<unsigned>(input.size());
  std::array<char, 65536> buffer;
  for (;;) {
    stream.next_out = buffer.data();
    stream.avail_out = buffer.size();
    const int result = BZ2_bzDecompress(&stream);
    const std::size_t produced = buffer.size() - stream.avail_out;
    if ((result == BZ_OK || result == BZ_STREAM_END) && produced > 0 &&
        !sink(std::span<const char>(buffer.data(), produced))) {
      return BlockDecode::kStopped;
    }
    // Bits left over mean the piece held more than this block.
    if (result == BZ_STREAM_END) {
      return stream.avail_in == 0 ? BlockDecode::kValid : BlockDecode::kInvalid;
    }
    // Output space left while all input is taken: the block is cut short.
    if (result != BZ_OK || stream.avail_out > 0) return BlockDecode::kInvalid;
  }
}

BlockPool::BlockPool(unsigned workers) {
  for (unsigned i = 0; i < workers; ++i) {
    threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
  }
}

BlockPool::~BlockPool() {
  Drop();
  for (std::jthread& thread : threads_) thread.request_stop();
  threads_.clear();
}

void BlockPool::Submit(std::shared_ptr<BlockJob> job) {
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  work_.notify_one();
}

void BlockPool::Wait(const BlockJob& job) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&job] { return job.done; });
}

bool BlockPool::IsDone(const BlockJob& job) {
  const std::lock_guard lock(mutex_);
  return job.done;
}

void BlockPool::Drop() {
  const std::lock_guard lock(mutex_);
  queue_.clear();
}

void BlockPool::Work(std::stop_token stop) {
  for (;;) {
    std::shared_ptr<BlockJob> job;
    {
      std::unique_lock lock(mutex_);
      if (!work_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Run(*job);
    {
      const std::lock_guard lock(mutex_);
      job->done = true;
    }
    done_.notify_all();
  }
}

}  // namespace engine::bz2
