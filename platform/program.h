#pragma once
// Where the running program lives.
#include <string>

namespace platform {

// The full path of the running executable.
std::u16string ProgramPath();
// The folder of the running executable, with a trailing separator.
std::u16string ProgramFolder();

}  // namespace platform
