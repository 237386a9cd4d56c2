/*
 * Runs worker threads that take shared BlockJobs from a deque under one mutex, decode them and
 * keep their output while a pool-wide atomic byte count stays within kKeptOutputBudget. A job's
 * done flag is set and read only under the mutex, and done_ wakes the threads waiting in Wait.
 * Every byte added to the count is subtracted again when output is dropped: on oversize, on an
 * invalid result or in the job's destructor.
 */
#include "engine/bz2_block_pool.h"

namespace engine::bz2 {
namespace {

// Keeps what a job's block decodes to, while the pool's budget lasts.
void Keep(BlockJob& job, std::span<const char> bytes) {
  if (job.oversize) return;
  // fetch_add returns the old total: with 10 bytes of room left, a 100-byte slice fails, and the
  // count gives back both the slice and everything the job already held.
  if (job.kept->fetch_add(bytes.size()) + bytes.size() > kKeptOutputBudget) {
    job.kept->fetch_sub(bytes.size() + job.output.size());
    job.oversize = true;
    // Swapping with an empty string frees the memory, which clear would keep.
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
  if (!job.valid) {
    // After oversize the output is empty, so this subtracts nothing more.
    job.kept->fetch_sub(job.output.size());
    job.output.clear();
  }
}

}  // namespace

BlockJob::~BlockJob() {
  // kept stays null for a job never handed to a pool, which has counted nothing.
  if (kept != nullptr) kept->fetch_sub(output.size());
}

BlockPool::BlockPool(unsigned workers) {
  for (unsigned i = 0; i < workers; ++i) {
    threads_.emplace_back([this] { Work(); });
  }
}

BlockPool::~BlockPool() {
  {
    const std::lock_guard lock(mutex_);
    queue_.clear();
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BlockPool::Submit(std::shared_ptr<BlockJob> job) {
  // Set before the push, whose lock makes it visible to the worker that pops the job.
  job->kept = &kept_;
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  work_.notify_one();
}

void BlockPool::RunHere(BlockJob& job) {
  job.kept = &kept_;
  Run(job);
  const std::lock_guard lock(mutex_);
  job.done = true;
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

void BlockPool::Work() {
  for (;;) {
    std::shared_ptr<BlockJob> job;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Returns even with jobs still queued, so those never become done.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Run(*job);
    {
      const std::lock_guard lock(mutex_);
      job->done = true;
    }
    // One condition variable serves waiters on different jobs, so all of them are woken to check
    // their own.
    done_.notify_all();
  }
}

}  // namespace engine::bz2
