#include "tools/patch-server/access_log.h"

namespace patch_server {
namespace {

void AppendEscaped(std::string& line, std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F && byte != '\\') {
      line += c;
    } else {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 0xF];
    }
  }
}

}  // namespace

std::string AccessLogLine(std::string_view method, std::string_view path, int status,
                          std::uint64_t bytes) {
  std::string line;
  AppendEscaped(line, method);
  line += ' ';
  AppendEscaped(line, path);
  line += ' ' + std::to_string(status) + ' ' + std::to_string(bytes) + '\n';
  return line;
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
