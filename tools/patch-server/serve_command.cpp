/*
 * Runs the patch server from the command line. The arguments are read as option-value pairs into
 * ServerOptions and a drain time. Serve then blocks the stop and reopen signals, raises the
 * descriptor limit and binds the server. It prints the base address and runs the server on its own
 * thread, while this thread waits in sigwait. SIGHUP reopens the log, and SIGINT or SIGTERM stops
 * the server with the drain time. The exit status is 2 for a bad command line, 1 when the server
 * cannot start or fails, and 0 otherwise.
 */
#include "tools/patch-server/serve_command.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tools/patch-server/patch_server.h"

namespace patch_server {
namespace {

// Printed alone when the arguments are not complete option-value pairs, name an unknown option or
// lack --root.
constexpr std::string_view kUsage =
    "usage: patch-server --root DIR [--port N] [--bind ADDR] [--log FILE] [--health PATH]\n"
    "                    [--max-connections N] [--per-address N] [--trusted-proxy ADDR]...\n"
    "                    [--drain-seconds N]\n";

constexpr platform::OptionHelp kOptions[] = {
    {"--root DIR", "the content folder to serve (publish's OUT_DIR)"},
    {"--port N", "the port to listen on, 0 to 65535 (default 0: any free port)"},
    {"--bind ADDR", "the address to listen on (default 127.0.0.1)"},
    {"--log FILE", "append one line per request (SIGHUP opens the file again)"},
    {"--health PATH", "answer the list's version and signature days at PATH (e.g. /health)"},
    {"--max-connections N", "connections in all; more are answered 503 (default 2000)"},
    {"--per-address N", "connections per player's address; more are answered 503 (default 64)"},
    {"--trusted-proxy ADDR", "a proxy whose X-Forwarded-For names the player (repeatable)"},
    {"--drain-seconds N", "after SIGTERM, time for answers under way to finish (default 30)"},
};

// A command line that names a bad value: its message, and exit status 2.
struct OptionError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

struct CommandLine {
  ServerOptions server;
  std::chrono::seconds drain = kDrainTime;
};

// At most nine digits keeps stoul from overflowing any unsigned long. "", "-1" or "+5" fail the
// digit test. For --port, "65536" passes it but is above 65535, and each of these throws the same
// "from 0 to 65535" message.
unsigned Number(const std::string& option, const std::string& text, unsigned least, unsigned most) {
  const bool digits = !text.empty() && text.size() <= 9 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  const unsigned long value = digits ? std::stoul(text) : 0;
  if (!digits || value < least || value > most) {
    throw OptionError(option + " takes a number from " + std::to_string(least) + " to " +
                      std::to_string(most));
  }
  return static_cast<unsigned>(value);
}

// Only checks the leading "/"; the path is compared to the request path exactly.
std::string HealthPath(const std::string& text) {
  if (!text.starts_with("/")) throw OptionError("--health takes a path that starts with \"/\"");
  return text;
}

// Sets the option `name`; false when there is no such option.
bool SetOption(CommandLine& line, const std::string& name, const std::string& value) {
  constexpr unsigned kMost = 1'000'000;
  ServerOptions& options = line.server;
  if (name == "--root") {
    options.root = value;
  } else if (name == "--port") {
    options.port = static_cast<int>(Number(name, value, 0, 65535));
  } else if (name == "--bind") {
    options.bind = value;
  } else if (name == "--log") {
    options.accessLog = value;
  } else if (name == "--health") {
    options.healthPath = HealthPath(value);
  } else if (name == "--max-connections") {
    options.maxConnections = Number(name, value, 1, kMost);
  } else if (name == "--per-address") {
    options.connectionsPerAddress = Number(name, value, 1, kMost);
  } else if (name == "--trusted-proxy") {
    options.trustedProxies.push_back(value);
  } else if (name == "--drain-seconds") {
    line.drain = std::chrono::seconds(Number(name, value, 0, 86'400));
  } else {
    return false;
  }
  return true;
}

// An unknown name returns nullopt at once, but a bad value throws OptionError out of here. For
// ["--root", "out", "--port"], the loop reads only the first pair, and the odd count then gives
// nullopt.
std::optional<CommandLine> ReadCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
    if (!SetOption(line, arguments[i], arguments[i + 1])) return std::nullopt;
  }
  if (arguments.size() % 2 != 0 || line.server.root.empty()) return std::nullopt;
  return line;
}

// The signals are taken by sigwait on this thread; every thread started later inherits the mask,
// so no handler ever runs inside the server's code.
sigset_t BlockSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

// Until SIGINT or SIGTERM: each SIGHUP opens the log again (logrotate's postrotate sends it).
void AwaitStop(const sigset_t& signals, PatchServer& server, std::ostream& err) {
  int signal = 0;
  while (sigwait(&signals, &signal) == 0 && signal == SIGHUP) {
    if (const auto problem = server.ReopenLog()) {
      err << "patch-server: " << *problem << "\n" << std::flush;
    }
  }
}

// Every connection holds a descriptor, and the server takes thousands: the soft limit (often
// 1,024) is raised to what the system allows this process.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// The address is printed after the constructor has bound the socket, so a request for port 0 shows
// the real port. `served` is read only after join, when the serving thread has finished writing
// it. When Run fails, the SIGTERM it sends wakes AwaitStop; Stop and join then finish normally.
int Serve(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const sigset_t signals = BlockSignals();
  RaiseDescriptorLimit();
  PatchServer server(line.server);
  out << server.BaseAddress() << "\n" << std::flush;
  bool served = true;
  std::jthread serving([&] {
    served = server.Run();
    if (!served) kill(getpid(), SIGTERM);  // wakes the sigwait below
  });
  AwaitStop(signals, server, err);
  server.Stop(line.drain);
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

// OptionError derives from invalid_argument, not runtime_error, so each catch takes only its own
// kind. A bad value gives status 2 with its message. An unusable folder, address, log or proxy,
// thrown by the PatchServer constructor, gives status 1.
int RunPatchServer(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
  std::optional<CommandLine> line;
  try {
    line = ReadCommandLine(arguments);
  } catch (const OptionError& error) {
    err << "patch-server: " << error.what() << "\n";
    return 2;
  }
  if (!line) {
    err << kUsage;
    return 2;
  }
  try {
    return Serve(*line, out, err);
  } catch (const std::runtime_error& error) {
    err << "patch-server: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace patch_server
