#include "tools/patch-server/serve_command.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <thread>

#include "tools/patch-server/patch_server.h"

namespace patch_server {
namespace {

constexpr std::string_view kUsage =
    "usage: patch-server --root DIR [--port N] [--bind ADDR] [--log FILE]\n";

constexpr platform::OptionHelp kOptions[] = {
    {"--root DIR", "the content folder to serve (publish's OUT_DIR)"},
    {"--port N", "the port to listen on, 0 to 65535 (default 0: any free port)"},
    {"--bind ADDR", "the address to listen on (default 127.0.0.1)"},
    {"--log FILE", "append one line per request: method, path, status, body size"},
};

int PortNumber(const std::string& text) {
  std::size_t used = 0;
  const int port = std::stoi(text, &used);
  if (used != text.size() || port < 0 || port > 65535) throw std::invalid_argument(text);
  return port;
}

std::optional<ServerOptions> ReadOptions(const std::vector<std::string>& arguments) {
  ServerOptions options;
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    const std::string& value = arguments[i + 1];
    if (arguments[i] == "--root") {
      options.root = value;
    } else if (arguments[i] == "--port") {
      options.port = PortNumber(value);
    } else if (arguments[i] == "--bind") {
      options.bind = value;
    } else if (arguments[i] == "--log") {
      options.accessLog = value;
    } else {
      return std::nullopt;
    }
  }
  if (arguments.size() % 2 != 0 || options.root.empty()) return std::nullopt;
  return options;
}

// The signals are taken by sigwait on this thread; every thread started later inherits the mask,
// so no handler ever runs inside the server's code.
sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

// Every connection holds a descriptor, and the server takes thousands: the soft limit (often
// 1,024) is raised to what the system allows this process.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

int Serve(const ServerOptions& options, std::ostream& out, std::ostream& err) {
  const sigset_t signals = BlockStopSignals();
  RaiseDescriptorLimit();
  PatchServer server(options);
  out << server.BaseAddress() << "\n" << std::flush;
  bool served = true;
  std::jthread serving([&] {
    served = server.Run();
    if (!served) kill(getpid(), SIGTERM);  // wakes the sigwait below
  });
  int signal = 0;
  sigwait(&signals, &signal);
  server.Stop();
  serving.join();
  if (!served) {
    err << "patch-server: accepting connections failed\n";
    return 1;
  }
  return 0;
}

}  // namespace

const platform::ProgramHelp kPatchServerHelp{
    "patch-server", "serves published content and download.php batches over HTTP", kUsage,
    kOptions};

int RunPatchServer(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
  std::optional<ServerOptions> options;
  try {
    options = ReadOptions(arguments);
  } catch (const std::logic_error&) {
    err << "patch-server: --port takes a number from 0 to 65535\n";
    return 2;
  }
  if (!options) {
    err << kUsage;
    return 2;
  }
  try {
    return Serve(*options, out, err);
  } catch (const std::runtime_error& error) {
    err << "patch-server: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace patch_server
