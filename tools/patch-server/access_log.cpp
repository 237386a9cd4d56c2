#include "tools/patch-server/access_log.h"

#include "platform/escaped_bytes.h"

namespace patch_server {

std::string AccessLogLine(std::string_view method, std::string_view path, int status,
                          std::uint64_t bytes) {
  using platform::EscapeBytes;
  using platform::EscapeSet;
  return EscapeBytes(method, EscapeSet::kLogField) + ' ' + EscapeBytes(path, EscapeSet::kLogField) +
         ' ' + std::to_string(status) + ' ' + std::to_string(bytes) + '\n';
}

AccessLog::AccessLog(const std::filesystem::path& path) {
  if (!path.empty()) file_.open(path, std::ios::app);
}

void AccessLog::Write(std::string_view method, std::string_view path, int status,
                      std::uint64_t bytes) {
  if (!file_.is_open()) return;
  const std::string line = AccessLogLine(method, path, status, bytes);
  const std::lock_guard lock(mutex_);
  file_ << line << std::flush;
}

}  // namespace patch_server
