#include "tools/patch-server/header_deadline.h"

#include <sys/socket.h>

#include <algorithm>

namespace patch_server {

HeaderDeadline::HeaderDeadline(Clock::duration limit)
    : limit_(limit), watcher_([this](std::stop_token stop) { Watch(stop); }) {}

void HeaderDeadline::Start(const void* key, int socket) {
  const std::lock_guard lock(mutex_);
  if (ending_) {
    shutdown(socket, SHUT_RDWR);
    return;
  }
  watched_.insert_or_assign(key, Watched{socket, Clock::now() + limit_});
}

void HeaderDeadline::Clear(const void* key) {
  const std::lock_guard lock(mutex_);
  watched_.erase(key);
}

void HeaderDeadline::EndAll() {
  const std::lock_guard lock(mutex_);
  ending_ = true;
  for (const auto& [key, connection] : watched_) shutdown(connection.socket, SHUT_RDWR);
  watched_.clear();
}

// Shutting the socket down (not closing it) wakes the event loop, which sees the end of the
// stream and closes the connection itself; the socket number stays the loop's until then.
void HeaderDeadline::ShutDownOverdue() {
  const Clock::time_point now = Clock::now();
  std::erase_if(watched_, [now](const auto& entry) {
    if (entry.second.due > now) return false;
    shutdown(entry.second.socket, SHUT_RDWR);
    return true;
  });
}

void HeaderDeadline::Watch(std::stop_token stop) {
  // A tenth of the limit, at most a second: a connection is ended soon after its deadline.
  const Clock::duration step = std::min<Clock::duration>(limit_ / 10, std::chrono::seconds(1));
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    wake_.wait_for(lock, stop, step, [] { return false; });
    ShutDownOverdue();
  }
}

}  // namespace patch_server
