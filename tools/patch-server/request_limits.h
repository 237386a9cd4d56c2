#pragma once
// What one client may ask of the server. A launcher sends a handful of header fields per request
// and keeps one connection for its batches; everything here is far beyond that.
#include <chrono>
#include <cstddef>

namespace patch_server {

// Header fields of one request; more get 431.
constexpr std::size_t kMostHeaderFields = 100;
// The memory of one connection, which its request header must fit (more gets 431) and which
// holds the answer's send buffer.
constexpr std::size_t kConnectionMemory = 64 * 1024;
// Connections not yet accepted.
constexpr int kListenBacklog = 1024;

// The defaults of the adjustable limits (ServerOptions).
// Connections open at once, over all clients.
constexpr unsigned kMostConnections = 2000;
// Players behind one address (a household, a café, a carrier's NAT) share this.
constexpr unsigned kConnectionsPerAddress = 64;
constexpr std::chrono::milliseconds kHeaderDeadline{10'000};
// A connection that neither sends nor takes a byte for this long is closed.
constexpr unsigned kIdleSeconds = 30;
// After SIGTERM, the answers under way have this long to finish.
constexpr std::chrono::seconds kDrainTime{30};

}  // namespace patch_server
