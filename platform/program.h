#pragma once
// Where the running program lives.
#include <string>

namespace platform {

// The full path of the running executable. On POSIX a path that the launcher's text cannot hold
// as the system's very bytes (not UTF-8, or with a backslash, which the launcher takes for a
// separator) throws Exception saying so: every path made from it would name another file.
std::u16string ProgramPath();
// The folder of the running executable, with a trailing separator; throws as ProgramPath does.
std::u16string ProgramFolder();

}  // namespace platform
