#pragma once
// The terminal the program writes to.

namespace platform {

// Whether standard output is an interactive terminal (not a file or a pipe).
bool StandardOutputIsTerminal();

}  // namespace platform
