/*
 * Counts open connections under one mutex, in all and per address, so Open, Close and Move from
 * several threads keep the counts in step. Check turns counts over a limit into a 503, and Accepts
 * refuses only past twice the per-address limit. Close wakes WaitUntilNoneOpen when the last
 * connection goes.
 */
#include "tools/patch-server/connection_limits.h"

#include <cassert>

namespace patch_server {

ConnectionLimits::ConnectionLimits(unsigned most, unsigned perAddress)
    : most_(most), perAddress_(perAddress) {}

void ConnectionLimits::Add(const std::string& address) {
  // An empty address, a trusted proxy's connection, counts only in open_.
  if (!address.empty()) ++byAddress_[address];
}

void ConnectionLimits::Remove(const std::string& address) {
  if (address.empty()) return;
  const auto found = byAddress_.find(address);
  assert(found != byAddress_.end() && found->second > 0);
  // Entries are erased at zero, so the map holds only addresses with open connections.
  if (--found->second == 0) byAddress_.erase(found);
}

void ConnectionLimits::Open(const std::string& address) {
  const std::lock_guard lock(mutex_);
  ++open_;
  Add(address);
}

void ConnectionLimits::Close(const std::string& address) {
  const std::lock_guard lock(mutex_);
  assert(open_ > 0);
  --open_;
  Remove(address);
  if (open_ == 0) allClosed_.notify_all();
}

void ConnectionLimits::Move(const std::string& from, const std::string& to) {
  const std::lock_guard lock(mutex_);
  Remove(from);
  Add(to);
}

std::optional<Refusal> ConnectionLimits::Check(const std::string& address) const {
  const std::lock_guard lock(mutex_);
  const auto found = byAddress_.find(address);
  // The count includes the asking connection: with perAddress_ 4, four connections pass and a
  // fifth gets the 503.
  if (found != byAddress_.end() && found->second > perAddress_) {
    return Refusal{503, "Service unavailable: more than " + std::to_string(perAddress_) +
                            " connections from your address; try again shortly\n"};
  }
  if (open_ > most_) {
    return Refusal{503, "Service unavailable: the server holds its " + std::to_string(most_) +
                            " connections; try again shortly\n"};
  }
  return std::nullopt;
}

bool ConnectionLimits::Accepts(const std::string& address) const {
  const std::lock_guard lock(mutex_);
  const auto found = byAddress_.find(address);
  // With perAddress_ 4, an address already holding 8 connections gets false.
  return found == byAddress_.end() || found->second < 2 * perAddress_;
}

bool ConnectionLimits::WaitUntilNoneOpen(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wake-ups and returns true at once when nothing is open.
  return allClosed_.wait_until(lock, deadline, [this] { return open_ == 0; });
}

}  // namespace patch_server
