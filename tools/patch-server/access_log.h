#pragma once
// The access log: one line per answered request, written once its answer has ended.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "tools/patch-server/file_descriptor.h"

namespace patch_server {

struct LogEntry {
  std::chrono::system_clock::time_point time;  // when the request's header was complete
  std::string_view client;                     // the player's address
  std::string_view method;
  std::string_view path;
  int status = 0;
  std::uint64_t bytes = 0;  // of the answer's body that the client got
  std::chrono::steady_clock::duration duration{};
  std::string_view userAgent;
  std::optional<std::size_t> files;  // a batch's number of names
  std::string_view missing;          // the name a batch answered "Missing" for
};

// One line of the log, with its line break, ten fields apart by blanks:
//   TIME CLIENT METHOD PATH STATUS BYTES SECONDS USER-AGENT FILES MISSING
// TIME is ISO 8601 in UTC with milliseconds ("2026-03-01T17:04:05.123Z"), SECONDS the duration
// with milliseconds, and "-" stands for an empty User-Agent and, outside a batch, for FILES and
// MISSING. Bytes below 0x21, 0x7F and above, and "\" of the text a client chose (path, method,
// User-Agent, name) are written as "\xHH" (platform::EscapeSet::kLogField): a request cannot forge
// a line, split a field or smuggle a terminal control sequence.
std::string AccessLogLine(const LogEntry& entry);

class AccessLog {
 public:
  // Appends to `path`; an empty path logs nothing. Throws std::runtime_error "cannot open the log
  // PATH: REASON" when the file cannot be opened for appending.
  explicit AccessLog(std::filesystem::path path);

  // Opens the path again, for a log that was moved away (rotated): the lines that follow go to the
  // new file. Returns the reason when it cannot, and the old file goes on receiving the lines.
  std::optional<std::string> Reopen();

  // Safe from any thread.
  void Write(const LogEntry& entry);

 private:
  const std::filesystem::path path_;
  std::mutex mutex_;
  FileDescriptor file_;
};

}  // namespace patch_server
