#pragma once
// Worker threads that decode bzip2 blocks with libbz2, one single-block stream each, in any
// order; whoever submitted a job waits for that job alone.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/bz2_block_bits.h"
#include "engine/bz2_block_decode.h"

namespace engine::bz2 {

// The most decoded bytes that the jobs of one pool keep at once. A block of long runs can decode to
// tens of MiB; one that finds the budget spent is only checked by its worker and decoded again,
// streaming, when its turn comes.
inline constexpr std::size_t kKeptOutputBudget = 24 << 20;

struct BlockJob {
  BlockJob() = default;
  ~BlockJob();
  BlockJob(const BlockJob&) = delete;
  BlockJob& operator=(const BlockJob&) = delete;

  BitPiece piece;  // one block, from its magic to the next boundary (as far as anyone knows)
  int level = 9;
  // Set by the worker before `done`.
  bool valid = false;     // decoded whole, the CRC matched, every bit of the piece was used
  bool oversize = false;  // valid, but its output did not fit the budget
  std::string output;
  bool done = false;                         // guarded by the pool's mutex
  std::atomic<std::size_t>* kept = nullptr;  // the pool's kept bytes, `output` among them
};

class BlockPool {
 public:
  explicit BlockPool(unsigned workers);
  ~BlockPool();  // unfinished jobs stay undone
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  unsigned Workers() const { return static_cast<unsigned>(threads_.size()); }
  void Submit(std::shared_ptr<BlockJob> job);
  // Decodes `job` on the calling thread: for a stream's only block, a hand-over costs more than
  // the worker saves.
  void RunHere(BlockJob& job);
  void Wait(const BlockJob& job);
  bool IsDone(const BlockJob& job);
  // Forgets the jobs no worker has taken yet.
  void Drop();

 private:
  void Work();

  std::mutex mutex_;
  // Plain condition variables and a flag of our own, no stop tokens: the MinGW build's libstdc++
  // implements the semaphore that a stop callback's end waits on with a check outside its lock,
  // and now and then loses its wake-up: a worker ending on a stop request then waits forever.
  std::condition_variable work_;
  std::condition_variable done_;
  bool stopping_ = false;  // guarded by mutex_
  std::deque<std::shared_ptr<BlockJob>> queue_;
  std::atomic<std::size_t> kept_{0};
  std::vector<std::thread> threads_;
};

}  // namespace engine::bz2
