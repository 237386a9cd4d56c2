#pragma once
// The embedded HTTP server: serves a published folder (files.xml and the .bz2 files) and answers
// POST /download.php exactly as server/download.php does. Event-driven: a slow or silent client
// holds a connection, never a thread.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "tools/patch-server/request_limits.h"

namespace patch_server {

struct ServerOptions {
  std::filesystem::path root;
  std::string bind = "127.0.0.1";
  int port = 0;  // 0: any free port
  // When set, one line per request is appended: "METHOD PATH STATUS BYTES" (nginx's fields).
  std::filesystem::path accessLog;
  // A request's header must be complete this long after the connection opened or the previous
  // answer ended.
  std::chrono::milliseconds headerDeadline = kHeaderDeadline;
  unsigned connectionsPerAddress = kConnectionsPerAddress;
  unsigned idleSeconds = kIdleSeconds;
};

class PatchServer {
 public:
  // Binds the listening socket; throws std::runtime_error when the folder or the address is not
  // usable.
  explicit PatchServer(const ServerOptions& options);
  ~PatchServer();
  PatchServer(const PatchServer&) = delete;
  PatchServer& operator=(const PatchServer&) = delete;

  // The base address that the launcher's settings name: "http://ADDRESS:PORT/".
  std::string BaseAddress() const;
  // Serves (on the server's own threads) until Stop() from any thread; false when serving could
  // not start. Called once.
  bool Run();
  // Ends Run(), which closes every connection; safe to call before Run() and more than once.
  void Stop();

  struct State;  // opaque: the event loops' callbacks reach it

 private:
  std::unique_ptr<State> state_;
};

}  // namespace patch_server
