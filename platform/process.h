#pragma once
// Ending the process.

namespace platform {

// Ends the process at once with `code`, without running destructors of static objects (as the
// platform's ExitProcess); standard output and error are flushed first.
[[noreturn]] void ExitProcessNow(int code);

}  // namespace platform
