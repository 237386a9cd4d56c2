#pragma once
// The speed of the transfer in progress, from performance-counter readings. One sample serves the
// list's transfer, which shows its average at every chunk, and the stream transfers, which show
// the speed of the last second at most once a second.
#include <cstdint>
#include <optional>

namespace engine {

class SpeedSample {
 public:
  // Reads the counter's frequency.
  SpeedSample();

  // A transfer begins: the sample starts now, with nothing received.
  void Start();
  // Bytes per second since the sample started, `received` bytes in all.
  double Average(std::int64_t received);
  // Once more than a second has passed since the sample started: bytes per second over it, and a
  // new sample starts now at `received`. Nothing before.
  std::optional<double> Next(std::int64_t received);

 private:
  // Seconds from sampleTime to a fresh reading, which is kept in nowTime.
  double Elapsed();

  std::int64_t sampleTime = 0;
  std::int64_t nowTime = 0;
  std::int64_t counterFrequency = 0;
  std::int64_t sampleBytes = 0;  // received at sampleTime
};

}  // namespace engine
