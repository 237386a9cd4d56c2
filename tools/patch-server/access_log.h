#pragma once
// The access log: one line per answered request, "METHOD PATH STATUS BYTES" (nginx's fields).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace patch_server {

// One line of the log, with its line break. Bytes below 0x21, 0x7F and above, and "\" are written
// as "\xHH" (platform::EscapeSet::kLogField): a request cannot forge a line, split a field or
// smuggle a terminal control sequence.
std::string AccessLogLine(std::string_view method, std::string_view path, int status,
                          std::uint64_t bytes);

class AccessLog {
 public:
  // Appends to `path`; an empty path logs nothing.
  explicit AccessLog(const std::filesystem::path& path);

  // Safe from any thread.
  void Write(std::string_view method, std::string_view path, int status, std::uint64_t bytes);

 private:
  std::mutex mutex_;
  std::ofstream file_;
};

}  // namespace patch_server
