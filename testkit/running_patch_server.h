#pragma once
// patch-server's server on its own thread for the life of the object, on 127.0.0.1, any port.
#include <filesystem>
#include <string>
#include <thread>

#include "tools/patch-server/patch_server.h"

namespace testing_support {

class RunningPatchServer {
 public:
  explicit RunningPatchServer(const std::filesystem::path& contentFolder)
      : RunningPatchServer(Serving(contentFolder)) {}
  explicit RunningPatchServer(const patch_server::ServerOptions& options)
      : server_(options), thread_([this] { server_.Run(); }) {}
  ~RunningPatchServer() {
    server_.Stop();
    thread_.join();
  }
  RunningPatchServer(const RunningPatchServer&) = delete;
  RunningPatchServer& operator=(const RunningPatchServer&) = delete;

  std::string BaseAddress() const { return server_.BaseAddress(); }

 private:
  static patch_server::ServerOptions Serving(const std::filesystem::path& contentFolder) {
    patch_server::ServerOptions options;
    options.root = contentFolder;
    return options;
  }

  patch_server::PatchServer server_;
  std::jthread thread_;
};

}  // namespace testing_support
