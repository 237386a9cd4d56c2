#include "tools/patch-server/health_answer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/list_signature_file.h"

namespace patch_server {
namespace {

// Up to one byte more than a signature file holds: a longer file is not one.
std::string ReadSignatureBytes(const FileDescriptor& file) {
  std::string bytes(engine::kLargestSignatureFileBytes + 1, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = read(file.Get(), bytes.data() + filled, bytes.size() - filled);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

// Whole days from `now` to `expires`, rounded down (an hour past the expiry is day -1).
std::int64_t DaysLeft(std::uint64_t expires, std::chrono::system_clock::time_point now) {
  constexpr std::int64_t kDay = 86'400;
  const std::uint64_t latest = std::numeric_limits<std::int64_t>::max() / 2;
  const std::int64_t seconds =
      static_cast<std::int64_t>(std::min(expires, latest)) -
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  return seconds >= 0 ? seconds / kDay : -((-seconds + kDay - 1) / kDay);
}

}  // namespace

std::string HealthAnswer(const ContentRoot& root, std::chrono::system_clock::time_point now) {
  const FileDescriptor file = root.OpenFile("files.xml.sig");
  if (!file.IsOpen()) return "{\"signed\":false}\n";
  const auto signature = engine::ReadListSignature(ReadSignatureBytes(file));
  if (!signature) return "{\"signed\":false,\"error\":\"files.xml.sig is not a signature file\"}\n";
  return "{\"signed\":true,\"version\":" + std::to_string(signature->version) +
         ",\"daysLeft\":" + std::to_string(DaysLeft(signature->expires, now)) + "}\n";
}

}  // namespace patch_server
