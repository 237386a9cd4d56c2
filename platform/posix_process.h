#pragma once
// Starting programs on POSIX, for the POSIX sources of other layers (the X11 shell's browser).
#include <string>
#include <vector>

namespace platform {

// Starts `program` with `arguments` (the first is its name; no shell) in this process's
// environment, looked up on PATH when `searchPath`. A detached thread reaps it, so no zombie stays
// behind while this process runs. False when it could not start.
bool SpawnAndForget(const std::string& program, std::vector<std::string> arguments,
                    bool searchPath);

}  // namespace platform
