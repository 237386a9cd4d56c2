#pragma once
// What Linux tells of running processes through /proc, for tests and benchmarks that watch the
// servers they started: which processes a server is made of, the processor time they spent, and
// what a sleeping one waits for.
#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

// `pid` and its children (a server's master and its workers); empty when `pid` has gone.
std::vector<int> ProcessWithChildren(int pid);

// The processor time that the processes (all their threads) have spent so far, user and system,
// to the nanosecond (the scheduler's own count, of which utime and stime are the ticks). Processes
// that have gone count nothing.
std::chrono::nanoseconds ProcessorTime(const std::vector<int>& pids);

// The kernel function a sleeping process waits in (e.g. "wait_for_partner" for an open of a FIFO
// that waits for the other end), "0" for a running one, "" when it has gone.
std::string WaitChannel(int pid);

}  // namespace testing_support
