#pragma once
// The system's clocks: the high-resolution performance counter, for transfer speeds, and the tick
// count, for paces of the window and the launch token.
#include <cstdint>

namespace platform {

std::int64_t PerformanceCounter();
// Counts per second of PerformanceCounter.
std::int64_t PerformanceFrequency();

// Milliseconds since the system started, wrapping at 2^32 (Windows: GetTickCount). POSIX counts
// them on the monotonic clock, whose start is unspecified.
std::uint32_t TickCount();

}  // namespace platform
