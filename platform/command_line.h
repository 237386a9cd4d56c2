#pragma once
// The program's command-line arguments as UTF-16 texts (without the program name).
#include <string>
#include <vector>

namespace platform {

// Windows reads the wide command line (argv is in the ANSI code page there); POSIX decodes argv as
// UTF-8.
std::vector<std::u16string> CommandLineArguments(int argc, char** argv);

}  // namespace platform
