#include "tools/patch-server/batch_stream.h"

#include <unistd.h>

#include <algorithm>

#include "tools/patch-server/batch_request.h"

namespace patch_server {

BatchStream::BatchStream(const ContentRoot& root, std::string list)
    : root_(root),
      list_(std::move(list)),
      names_(static_cast<std::size_t>(std::count(list_.begin(), list_.end(), '*')) + 1) {}

// Opens the next requested file, or queues the "Missing" text when it is not there; false when
// the list is done.
bool BatchStream::OpenNext() {
  if (next_ > list_.size()) {
    complete_ = true;
    return false;
  }
  std::size_t after = next_;
  const std::string_view name = NextName(list_, after);
  file_ = root_.OpenFile(RelativePath(name));
  if (!file_.IsOpen()) {
    missing_ = name;
    pending_ = "Missing " + missing_;
    after = list_.size() + 1;
  }
  next_ = after;
  return true;
}

std::size_t BatchStream::Fill(char* buffer, std::size_t room) {
  std::size_t filled = 0;
  while (filled < room && !failed_) {
    if (!pending_.empty()) {
      const std::size_t count = std::min(pending_.size(), room - filled);
      std::copy_n(pending_.begin(), count, buffer + filled);
      pending_.erase(0, count);
      filled += count;
      continue;
    }
    if (!file_.IsOpen() && !OpenNext()) break;
    if (!file_.IsOpen()) continue;
    const ssize_t got = read(file_.Get(), buffer + filled, room - filled);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
      continue;
    }
    file_.Close();
    failed_ = got < 0;  // the answer ends short; the launcher notices the missing streams
  }
  return filled;
}

}  // namespace patch_server
