#pragma once
// Ending the process, and processes that outlive it.
#include <cstdint>
#include <string_view>

namespace platform {

// Ends the process at once with `code`, without running destructors of static objects (as the
// platform's ExitProcess); standard output and error are flushed first.
[[noreturn]] void ExitProcessNow(int code);

std::uint32_t CurrentProcessId();

// Starts a script of the platform's command interpreter (Windows: cmd.exe; POSIX: /bin/sh) with no
// window, detached from this process, in the script's own folder. False when it could not start.
bool StartHiddenScript(std::u16string_view scriptPath);

}  // namespace platform
