/*
 * The counter is nanoseconds on CLOCK_MONOTONIC. TickCount divides it to milliseconds and
 * truncates to 32 bits, wrapping about every 49.7 days.
 */
#include <time.h>

#include "platform/perf_counter.h"

namespace platform {

std::int64_t PerformanceCounter() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t PerformanceFrequency() {
  return 1'000'000'000;
}

std::uint32_t TickCount() {
  return static_cast<std::uint32_t>(PerformanceCounter() / 1'000'000);
}

}  // namespace platform
