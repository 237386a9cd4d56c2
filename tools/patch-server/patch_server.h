#pragma once
// The embedded HTTP server: serves a published folder (files.xml and the .bz2 files) and answers
// POST /download.php exactly as server/download.php does.
#include <filesystem>
#include <memory>
#include <string>

namespace patch_server {

struct ServerOptions {
  std::filesystem::path root;
  std::string bind = "127.0.0.1";
  int port = 0;  // 0: any free port
  // When set, one line per request is appended: "METHOD PATH STATUS BYTES" (nginx's fields).
  std::filesystem::path accessLog;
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
  // Serves on the calling thread until Stop() (from any thread); false when accepting failed.
  bool Run();
  // Ends Run() after the requests in progress; safe to call before Run() and more than once.
  void Stop();

 private:
  struct State;
  // Appends one line per request to the file at `path`: method, path, status, body size.
  void StartAccessLog(const std::filesystem::path& path);
  std::unique_ptr<State> state_;
};

}  // namespace patch_server
