/*
 * Writes the patch server's access log. AccessLogLine formats one entry as a single line and
 * escapes client text through Field. AccessLog opens the file for appending when constructed and
 * writes each line under a mutex. Reopen swaps in a newly opened descriptor after the log is
 * rotated. An empty path makes every call do nothing.
 */
#include "tools/patch-server/access_log.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <variant>

#include "platform/escaped_bytes.h"

namespace patch_server {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

std::string Field(std::string_view text) {
  // An empty field becomes "-", so the line always keeps its ten blank-separated fields.
  if (text.empty()) return "-";
  return platform::EscapeBytes(text, platform::EscapeSet::kLogField);
}

std::string IsoTime(std::chrono::system_clock::time_point time) {
  const auto sinceEpoch = duration_cast<milliseconds>(time.time_since_epoch()).count();
  // Splits milliseconds since the epoch into seconds and a remainder. For example, 1500 gives
  // second 1 and ".500".
  const time_t seconds = static_cast<time_t>(sinceEpoch / 1000);
  tm parts{};
  // gmtime_r gives UTC and is re-entrant, which matters because Write formats lines on many
  // threads outside the lock.
  gmtime_r(&seconds, &parts);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>(sinceEpoch % 1000));
  return text;
}

std::string Seconds(std::chrono::steady_clock::duration duration) {
  const auto count = duration_cast<milliseconds>(duration).count();
  char text[32];
  // For example, 2345 ms prints as "2.345".
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(count / 1000),
                static_cast<long long>(count % 1000));
  return text;
}

// The file opened for appending, or the reason it cannot be.
std::variant<FileDescriptor, std::string> OpenForAppending(const std::filesystem::path& path) {
  FileDescriptor file(
      open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0640));
  if (!file.IsOpen()) return std::string(strerror(errno));
  return file;
}

void WriteAll(int file, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(file, text.data(), text.size());
    // A write interrupted by a signal is retried, and a partial write goes on with the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a full disk loses lines, never the service
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

std::string AccessLogLine(const LogEntry& entry) {
  std::string line = IsoTime(entry.time) + ' ' + Field(entry.client) + ' ' + Field(entry.method) +
                     ' ' + Field(entry.path) + ' ' + std::to_string(entry.status) + ' ' +
                     std::to_string(entry.bytes) + ' ' + Seconds(entry.duration) + ' ' +
                     Field(entry.userAgent) + ' ';
  line += entry.files ? std::to_string(*entry.files) : "-";
  return line + ' ' + Field(entry.missing) + '\n';
}

AccessLog::AccessLog(std::filesystem::path path) : path_(std::move(path)) {
  // With no path, file_ stays unopened, and Write and Reopen return before they would use it.
  if (path_.empty()) return;
  auto opened = OpenForAppending(path_);
  if (auto* reason = std::get_if<std::string>(&opened)) {
    throw std::runtime_error("cannot open the log " + path_.string() + ": " + *reason);
  }
  file_ = std::move(std::get<FileDescriptor>(opened));
}

std::optional<std::string> AccessLog::Reopen() {
  if (path_.empty()) return std::nullopt;
  // The file is opened before the lock is taken, so writers wait only for the swap. On failure,
  // file_ is left as it was.
  auto opened = OpenForAppending(path_);
  if (auto* reason = std::get_if<std::string>(&opened)) {
    return "cannot open the log " + path_.string() + " again: " + *reason;
  }
  const std::lock_guard lock(mutex_);
  file_ = std::move(std::get<FileDescriptor>(opened));
  return std::nullopt;
}

void AccessLog::Write(const LogEntry& entry) {
  if (path_.empty()) return;
  // The line is formatted outside the lock, and only the write is serialised, so lines from
  // different threads never interleave.
  const std::string line = AccessLogLine(entry);
  const std::lock_guard lock(mutex_);
  WriteAll(file_.Get(), line);
}

}  // namespace patch_server
