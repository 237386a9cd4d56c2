/*
 * Runs numbered jobs on worker threads while the calling thread reports progress. Workers take job
 * numbers from a shared atomic counter and record each finished job, its bytes and the first error
 * in a Board under its mutex, waking the caller through the condition variable. The caller reports
 * what it finds at least every 200 ms until every worker has checked out, then rethrows a recorded
 * error.
 */
#include "tools/publish/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace publish {
namespace {

// What the workers share; `next` hands out job numbers, the rest is under `mutex`.
struct Board {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t done = 0;
  std::uint64_t bytes = 0;
  unsigned finishedWorkers = 0;
  std::string error;
};

void Work(Board& board, std::size_t count, const std::function<std::uint64_t(std::size_t)>& job) {
  // Each worker claims the next number itself; once the numbers run out or any job has failed, it
  // claims no more.
  for (std::size_t i = board.next++; i < count && !board.failed; i = board.next++) {
    std::uint64_t bytes = 0;
    std::string error;
    try {
      bytes = job(i);
    } catch (const std::exception& caught) {
      error = caught.what();
    }
    const std::lock_guard lock(board.mutex);
    // exchange returns true for the first failing job only, so its message is kept and later
    // messages are dropped.
    if (!error.empty() && !board.failed.exchange(true)) board.error = error;
    ++board.done;
    board.bytes += bytes;
    // Only the reporting thread waits on `changed`, so notify_one is enough to wake it.
    board.changed.notify_one();
  }
  const std::lock_guard lock(board.mutex);
  ++board.finishedWorkers;
  board.changed.notify_one();
}

}  // namespace

void RunInParallel(std::size_t count, unsigned threads,
                   const std::function<std::uint64_t(std::size_t)>& job,
                   const std::function<void(std::size_t, std::uint64_t)>& report) {
  Board board;
  // A thread count of 0 still runs one worker.
  threads = std::max(1u, threads);
  {
    std::vector<std::jthread> workers;
    for (unsigned i = 0; i < threads; ++i) {
      workers.emplace_back([&] { Work(board, count, job); });
    }
    std::unique_lock lock(board.mutex);
    while (board.finishedWorkers < threads) {
      board.changed.wait_for(lock, std::chrono::milliseconds(200));
      // The counts are copied and the lock released before report runs, so a slow report never
      // holds up workers.
      const std::size_t done = board.done;
      const std::uint64_t bytes = board.bytes;
      lock.unlock();
      report(done, bytes);
      lock.lock();
    }
  }
  // The jthreads join as the block above closes, so no worker still touches `board` when this
  // reads it.
  if (board.failed) throw std::runtime_error(board.error);
}

}  // namespace publish
