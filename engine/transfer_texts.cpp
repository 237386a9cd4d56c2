/*
 * Formats transfer progress and speed as short ASCII lines through a printf helper, with decimal
 * units: 1,000,000 bytes to a MB and 1,000 to a KB.
 */
#include "engine/transfer_texts.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

// printf into an ASCII text; every format here is short.
std::u16string Format(const char* format, ...) {
  char buffer[96];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  // A negative length, which vsnprintf returns on an encoding error, gives an empty text.
  return std::u16string(buffer, buffer + (length > 0 ? length : 0));
}

std::u16string Amount(std::int64_t bytes, const char* megabytes, const char* gigabytes) {
  // Example: 734,000,000 bytes shows as 734 MB, and 1,500,000,000 bytes shows as 1.5 GB.
  return bytes <= 1'000'000'000 ? Format(megabytes, static_cast<double>(bytes) * 0.000001)
                                : Format(gigabytes, static_cast<double>(bytes) * 0.000000001);
}

}  // namespace

std::u16string ListDownloadText(std::int64_t received, std::int64_t total) {
  return Format("%.1lf MB of %.1f MB", static_cast<double>(received) * 0.000001,
                static_cast<double>(total) * 0.000001);
}

std::u16string StreamDownloadText(std::int64_t received, std::int64_t total) {
  // Example: 52,000,000 of 734,000,000 bytes gives 5,200,000,000 / 734,000,000 = 7, truncated by
  // integer division.
  const long long percent = total != 0 ? 100 * received / total : 100;
  return Amount(received, "%.0lf MB of ", "%.1lf GB of ") + Amount(total, "%.0lf MB", "%.1lf GB") +
         Format(" (%lld%%)", percent);
}

std::u16string SpeedText(double bytesPerSecond) {
  // Example: 2,400 B/s is below 1,000,000, so it shows as "2 KB/s".
  if (bytesPerSecond < 1000) return Format("%.0f B/s", bytesPerSecond);
  if (bytesPerSecond < 1'000'000) return Format("%.0f KB/s", bytesPerSecond * 0.001);
  return Format("%.1f MB/s", bytesPerSecond * 0.000001);
}

}  // namespace engine
