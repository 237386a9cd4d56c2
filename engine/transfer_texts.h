#pragma once
// The download and speed lines that transfers show.
#include <cstdint>
#include <string>

namespace engine {

// The list transfer's line: "%.1lf MB of %.1f MB", received bytes and the total bar's maximum.
std::u16string ListDownloadText(std::int64_t received, std::int64_t total);

// A stream transfer's line, e.g. "52 MB of 734 MB (7%)" or "1.5 GB of 2.0 GB (75%)": amounts up to
// 1,000,000,000 bytes in MB, larger ones in GB; the percentage truncated. A total of 0 (a launcher
// entry listed with size 0) shows 100%.
std::u16string StreamDownloadText(std::int64_t received, std::int64_t total);

// Bytes per second as "%.0f B/s" below 1,000, "%.0f KB/s" below 1,000,000, else "%.1f MB/s".
std::u16string SpeedText(double bytesPerSecond);

}  // namespace engine
