#pragma once
// The connections the server holds, in all and per player's address. A connection beyond a limit
// is still accepted and its request answered 503 with Retry-After, so that a player (or the proxy
// in front) learns to come back instead of seeing the connection drop; only past twice the limit
// is a connection closed unanswered at once, which bounds what one flooding address can hold.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "tools/patch-server/batch_request.h"

namespace patch_server {

class ConnectionLimits {
 public:
  ConnectionLimits(unsigned most, unsigned perAddress);

  // A connection opened; it counts for `address`, or for no one ("") when it comes from a trusted
  // proxy: such a connection counts, request by request, for the player that the proxy names.
  void Open(const std::string& address);
  void Close(const std::string& address);
  // The connection that counted for `from` counts for `to` from now on ("": no one).
  void Move(const std::string& from, const std::string& to);

  // The 503 for a request on a connection counted for `address` when a limit is passed.
  std::optional<Refusal> Check(const std::string& address) const;
  // False once `address` holds twice its limit: the connection is closed without an answer.
  bool Accepts(const std::string& address) const;
  // The number of connections that the event loops may hold: twice the limit in all.
  unsigned Room() const { return 2 * most_; }

  // Waits until every connection is closed or `deadline` passes; true when none is open.
  bool WaitUntilNoneOpen(std::chrono::steady_clock::time_point deadline);

 private:
  void Add(const std::string& address);
  void Remove(const std::string& address);

  const unsigned most_;
  const unsigned perAddress_;
  mutable std::mutex mutex_;
  std::condition_variable allClosed_;
  unsigned open_ = 0;
  std::unordered_map<std::string, unsigned> byAddress_;
};

}  // namespace patch_server
