// The X11 window system's shell services: programs, the user's browser, the environment, the clock.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/posix_path.h"
#include "platform/process.h"
#include "platform/program.h"
#include "platform/text.h"
#include "platform/text_rules.h"
#include "ui/x11_taskbar.h"
#include "ui/x11_window_system.h"

extern char** environ;

namespace ui::x11 {
namespace {

// Starts `program` with `arguments` (no shell) in this process's environment; a detached thread
// reaps it so no zombie stays behind while the launcher runs.
bool Spawn(const std::string& program, std::vector<std::string> arguments, bool searchPath) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int result =
      searchPath ? posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ)
                 : posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (result != 0) return false;
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace

// Docks find the progress by the desktop entry of the program: "launcher.desktop" for `launcher`.
std::unique_ptr<engine::TaskbarSink> X11WindowSystem::CreateTaskbar(WindowId /*mainWindow*/) {
  const std::u16string path = platform::ProgramPath();
  return CreateLauncherEntry(platform::Utf8FromUtf16(platform::FileName(path)) + ".desktop");
}

std::unique_ptr<NewsBrowser> X11WindowSystem::CreateNewsBrowser(WindowId /*parent*/,
                                                                const skin::Rect& /*bounds*/,
                                                                NewsBrowserEvents& /*events*/) {
  return nullptr;  // no HTML engine: the news panel stays hidden
}

void X11WindowSystem::OpenUrl(std::u16string_view url) {
  const std::string target = platform::Utf8FromUtf16(url);
  Spawn("xdg-open", {"xdg-open", target}, true);
}

// The program runs with its own path as its only argument: the command line's one token is that
// quoted path, which POSIX needs no quotes for. Its run bit comes from the update run, which gives
// it to the game executable at every start (platform::GiveRunBit, never through a link).
bool X11WindowSystem::StartProgram(std::u16string_view applicationName,
                                   std::u16string_view /*commandLine*/) {
  const std::string program = platform::NativePath(applicationName);
  return Spawn(program, {program}, false);
}

bool X11WindowSystem::SetEnvironmentVariable(std::u16string_view name, std::u16string_view value) {
  return setenv(platform::Utf8FromUtf16(name).c_str(), platform::Utf8FromUtf16(value).c_str(), 1) ==
         0;
}

std::uint32_t X11WindowSystem::TickCount() const {
  return static_cast<std::uint32_t>(NowMs());  // wraps at 2^32 as the system's tick count does
}

void X11WindowSystem::ExitProcess(int code) {
  platform::ExitProcessNow(code);
}

}  // namespace ui::x11
