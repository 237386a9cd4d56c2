#pragma once
// nginx + php-fpm with server/download.php, serving a folder on 127.0.0.1 for the life of the
// object (testkit/servers/php-server.sh does the work; it needs root or a user that may run both).
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/temp_folder.h"

namespace testing_support {

struct PhpServerOptions {
  // Served in place of server/download.php when not empty (a benchmark's reference).
  std::filesystem::path script;
  // The site example's batch rate per client address; otherwise it is opened up for measurements.
  bool siteLimits = false;
};

class PhpServer {
 public:
  // Starts the servers; throws std::runtime_error with the script's message when they cannot.
  explicit PhpServer(const std::filesystem::path& contentFolder,
                     const PhpServerOptions& options = {});
  ~PhpServer();
  PhpServer(const PhpServer&) = delete;
  PhpServer& operator=(const PhpServer&) = delete;

  // "http://127.0.0.1:PORT/"
  const std::string& BaseAddress() const { return baseAddress_; }
  // nginx's log of the requests so far, one "METHOD PATH STATUS BYTES" line each.
  std::filesystem::path AccessLog() const { return state_.Path() / "access.log"; }
  // The php-fpm master and its workers, and nginx's master and its workers, as they are now.
  std::vector<int> PoolProcesses() const { return Processes("php-fpm.pid"); }
  std::vector<int> NginxProcesses() const { return Processes("nginx.pid"); }

 private:
  std::vector<int> Processes(const char* pidFile) const;

  TempFolder state_;
  std::string baseAddress_;
};

}  // namespace testing_support
