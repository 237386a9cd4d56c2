#include "testkit/php_server.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "testkit/process_stats.h"

namespace testing_support {
namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string StartCommand(const std::filesystem::path& contentFolder,
                         const std::filesystem::path& state, const PhpServerOptions& options) {
  std::string command = Quoted(LAUNCHER_PHP_SERVER_SCRIPT) + " start ";
  if (!options.script.empty()) command += "--script " + Quoted(options.script.string()) + " ";
  if (options.siteLimits) command += "--site-limits ";
  return command + Quoted(contentFolder.string()) + " " + Quoted(state.string()) + " " +
         std::to_string(getpid());
}

}  // namespace

PhpServer::PhpServer(const std::filesystem::path& contentFolder, const PhpServerOptions& options) {
  const std::string command = StartCommand(contentFolder, state_.Path(), options);
  FILE* output = popen(command.c_str(), "r");
  if (!output) throw std::runtime_error("cannot run " + command);
  char line[256] = "";
  const bool read = std::fgets(line, sizeof line, output) != nullptr;
  const int status = pclose(output);
  baseAddress_ = read ? std::string(line) : "";
  while (!baseAddress_.empty() && baseAddress_.back() == '\n') baseAddress_.pop_back();
  if (status != 0 || baseAddress_.empty()) {
    throw std::runtime_error("nginx + php-fpm did not start (" + command + ")");
  }
}

PhpServer::~PhpServer() {
  const std::string command =
      Quoted(LAUNCHER_PHP_SERVER_SCRIPT) + " stop " + Quoted(state_.Path().string());
  [[maybe_unused]] const int status = std::system(command.c_str());
}

std::vector<int> PhpServer::Processes(const char* pidFile) const {
  std::ifstream file(state_.Path() / pidFile);
  int pid = 0;
  return file >> pid ? ProcessWithChildren(pid) : std::vector<int>{};
}

}  // namespace testing_support
