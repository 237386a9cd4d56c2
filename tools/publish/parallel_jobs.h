#pragma once
// Runs a batch of independent jobs on all cores while the calling thread reports progress.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace publish {

// Calls job(i) for every i below `count` on `threads` worker threads; job returns the bytes it
// processed. The calling thread calls report(jobs done, bytes done) now and then and once at the
// end. When a job throws, no new job starts and the first error is thrown again here (as
// std::runtime_error) after every worker has stopped.
void RunInParallel(std::size_t count, unsigned threads,
                   const std::function<std::uint64_t(std::size_t)>& job,
                   const std::function<void(std::size_t, std::uint64_t)>& report);

}  // namespace publish
