#pragma once
// The whole-request header deadline: a connection must deliver a request's complete header
// within the deadline, however it trickles it. The event loop's idle time-out alone never ends a
// client that sends one byte every few seconds.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace patch_server {

class HeaderDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  explicit HeaderDeadline(Clock::duration limit);
  HeaderDeadline(const HeaderDeadline&) = delete;
  HeaderDeadline& operator=(const HeaderDeadline&) = delete;

  // Starts the clock for the next request on the connection `key` with the socket `socket`: at a
  // new connection, and again after each answered request.
  void Start(const void* key, int socket);
  // Stops the connection's clock: its header is complete, or it is about to be closed (then
  // before its socket number can be reused).
  void Clear(const void* key);
  // From now on no connection waits for a header: those waiting are ended at once, and so is each
  // connection whose answer ends from here on (the server drains before it stops).
  void EndAll();

 private:
  struct Watched {
    int socket;
    Clock::time_point due;
  };
  void Watch(std::stop_token stop);
  void ShutDownOverdue();

  Clock::duration limit_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::map<const void*, Watched> watched_;
  bool ending_ = false;
  std::jthread watcher_;  // last: it uses the members above
};

}  // namespace patch_server
