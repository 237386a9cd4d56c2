#pragma once
// The embedded HTTP server: serves a published folder (files.xml and the .bz2 files) and answers
// POST /download.php exactly as server/download.php does. Event-driven: a slow or silent client
// holds a connection, never a thread.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/patch-server/request_limits.h"

namespace patch_server {

struct ServerOptions {
  std::filesystem::path root;
  std::string bind = "127.0.0.1";
  int port = 0;  // 0: any free port
  // When set, one line per answered request is appended (access_log.h).
  std::filesystem::path accessLog;
  // A request's header must be complete this long after the connection opened or the previous
  // answer ended.
  std::chrono::milliseconds headerDeadline = kHeaderDeadline;
  // Connections in all and per player's address; a request beyond either is answered 503
  // (connection_limits.h).
  unsigned maxConnections = kMostConnections;
  unsigned connectionsPerAddress = kConnectionsPerAddress;
  unsigned idleSeconds = kIdleSeconds;
  // Connections from these addresses (IPv4 or IPv6 literals) are a proxy's: the player is the one
  // their X-Forwarded-For names.
  std::vector<std::string> trustedProxies;
  // Where the health answer is served ("/health"); empty for nowhere.
  std::string healthPath;
};

class PatchServer {
 public:
  // Binds the listening socket and opens the log; throws std::runtime_error when the folder, the
  // address, the log or a trusted proxy's address is not usable.
  explicit PatchServer(const ServerOptions& options);
  ~PatchServer();
  PatchServer(const PatchServer&) = delete;
  PatchServer& operator=(const PatchServer&) = delete;

  // The base address that the launcher's settings name: "http://ADDRESS:PORT/".
  std::string BaseAddress() const;
  // Serves (on the server's own threads) until Stop() from any thread; false when serving could
  // not start. Called once.
  bool Run();
  // Ends Run(): it stops accepting at once (new connections are refused), ends the connections
  // that wait for a request, lets the answers under way finish for up to `drain`, and closes what
  // is left. Safe to call before Run() and more than once; the first call's `drain` counts.
  void Stop(std::chrono::seconds drain = std::chrono::seconds(0));
  // Opens the access log's path again (after a rotation); the reason when it cannot.
  std::optional<std::string> ReopenLog();

  struct State;  // opaque: the event loops' callbacks reach it

 private:
  std::unique_ptr<State> state_;
};

}  // namespace patch_server
