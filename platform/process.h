#pragma once
// The process: ending it, its environment, and programs started from it that outlive it.
#include <cstdint>
#include <string_view>

namespace platform {

// Ends the process at once with `code`, without running destructors of static objects (as the
// platform's ExitProcess); standard output and error are flushed first.
[[noreturn]] void ExitProcessNow(int code);

std::uint32_t CurrentProcessId();

// Sets a variable of this process's environment; programs started later inherit it.
bool SetEnvironmentVariable(std::u16string_view name, std::u16string_view value);

// Starts a program and forgets it: no handle inherited, this process's environment, the current
// folder left as it is. Windows runs `applicationName` with `commandLine` as given; POSIX runs the
// file `applicationName` with its own path as its only argument (no shell), which is what the
// command line of a quoted path says. False when it could not start (missing, not a program, not
// allowed to run), with the reason in LastErrorCode.
bool StartProgram(std::u16string_view applicationName, std::u16string_view commandLine);

// Starts a script of the platform's command interpreter (Windows: cmd.exe; POSIX: /bin/sh) with no
// window, detached from this process, in the script's own folder. False when it could not start.
bool StartHiddenScript(std::u16string_view scriptPath);

}  // namespace platform
