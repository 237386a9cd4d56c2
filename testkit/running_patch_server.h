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
      : server_({contentFolder, "127.0.0.1", 0, {}}), thread_([this] { server_.Run(); }) {}
  ~RunningPatchServer() {
    server_.Stop();
    thread_.join();
  }
  RunningPatchServer(const RunningPatchServer&) = delete;
  RunningPatchServer& operator=(const RunningPatchServer&) = delete;

  std::string BaseAddress() const { return server_.BaseAddress(); }

 private:
  patch_server::PatchServer server_;
  std::jthread thread_;
};

}  // namespace testing_support
