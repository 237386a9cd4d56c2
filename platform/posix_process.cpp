#include "platform/posix_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/posix_path.h"
#include "platform/process.h"
#include "platform/text.h"

extern char** environ;

namespace platform {
namespace {

struct SpawnOptions {
  const posix_spawn_file_actions_t* actions = nullptr;
  const posix_spawnattr_t* attributes = nullptr;
  bool searchPath = false;
};

// Starts `program` with `arguments` in this process's environment; its process id, or nothing.
std::optional<pid_t> Spawn(const std::string& program, std::vector<std::string> arguments,
                           const SpawnOptions& options) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int result = options.searchPath ? posix_spawnp(&child, program.c_str(), options.actions,
                                                       options.attributes, argv.data(), environ)
                                        : posix_spawn(&child, program.c_str(), options.actions,
                                                      options.attributes, argv.data(), environ);
  if (result != 0) {
    errno = result;  // posix_spawn reports its failure, the program's exec's too, as its result
    return std::nullopt;
  }
  return child;
}

}  // namespace

void ExitProcessNow(int code) {
  std::fflush(nullptr);
  ::_exit(code);
}

std::uint32_t CurrentProcessId() {
  return static_cast<std::uint32_t>(::getpid());
}

bool SetEnvironmentVariable(std::u16string_view name, std::u16string_view value) {
  return setenv(Utf8FromUtf16(name).c_str(), Utf8FromUtf16(value).c_str(), 1) == 0;
}

bool SpawnAndForget(const std::string& program, std::vector<std::string> arguments,
                    bool searchPath) {
  const std::optional<pid_t> child =
      Spawn(program, std::move(arguments), {.searchPath = searchPath});
  if (!child) return false;
  std::thread([pid = *child] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

// The command line of a POSIX program is its argument list: the one token of the quoted path is
// the path itself, which needs no quotes there. The file's run bit is the update run's to give
// (GiveRunBit, never through a link).
bool StartProgram(std::u16string_view applicationName, std::u16string_view /*commandLine*/) {
  const std::string program = NativePath(applicationName);
  return SpawnAndForget(program, {program}, false);
}

bool StartHiddenScript(std::u16string_view scriptPath) {
  const std::string script = NativePath(scriptPath);
  const std::string folder = script.substr(0, script.rfind('/') + 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: the script must outlive this process and its terminal.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  const bool started =
      Spawn("/bin/sh", {"/bin/sh", script}, {.actions = &actions, .attributes = &attributes})
          .has_value();
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

}  // namespace platform
