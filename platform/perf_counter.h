#pragma once
// The high-resolution performance counter, for transfer speeds.
#include <cstdint>

namespace platform {

std::int64_t PerformanceCounter();
// Counts per second of PerformanceCounter.
std::int64_t PerformanceFrequency();

}  // namespace platform
