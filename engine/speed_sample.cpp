/*
 * Measures transfer speed from performance-counter ticks. Elapsed stores each reading in nowTime,
 * Average measures from the sample start without moving it, and Next moves the start forward once
 * more than a second has passed.
 */
#include "engine/speed_sample.h"

#include "platform/perf_counter.h"

namespace engine {

SpeedSample::SpeedSample() : counterFrequency(platform::PerformanceFrequency()) {}

void SpeedSample::Start() {
  sampleTime = platform::PerformanceCounter();
  sampleBytes = 0;
}

double SpeedSample::Elapsed() {
  nowTime = platform::PerformanceCounter();
  return static_cast<double>(nowTime - sampleTime) / static_cast<double>(counterFrequency);
}

double SpeedSample::Average(std::int64_t received) {
  return static_cast<double>(received - sampleBytes) / Elapsed();
}

std::optional<double> SpeedSample::Next(std::int64_t received) {
  const double seconds = Elapsed();
  // Compares raw ticks with the frequency, so exactly one second is not enough. At 10,000,000
  // ticks per second, 10,000,000 ticks give nothing yet.
  if (nowTime - sampleTime <= counterFrequency) return std::nullopt;
  const double speed = static_cast<double>(received - sampleBytes) / seconds;
  sampleTime = nowTime;
  sampleBytes = received;
  return speed;
}

}  // namespace engine
