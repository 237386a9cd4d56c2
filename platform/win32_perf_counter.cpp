/*
 * Thin wrappers over the high-resolution counter, its ticks per second, and the millisecond tick
 * count, which wraps after about 49.7 days.
 */
#include <windows.h>

#include "platform/perf_counter.h"

namespace platform {

std::int64_t PerformanceCounter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

std::int64_t PerformanceFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

std::uint32_t TickCount() {
  return GetTickCount();
}

}  // namespace platform
