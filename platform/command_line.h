#pragma once
// The program's command-line arguments (without the program name).
#include <string>
#include <vector>

namespace platform {

// As UTF-16 texts. Windows reads the wide command line (argv is in the ANSI code page there);
// POSIX decodes argv as UTF-8.
std::vector<std::u16string> CommandLineArguments(int argc, char** argv);

// As UTF-8 texts, for programs that work in UTF-8 throughout. POSIX hands argv on unchanged, so a
// name that is not UTF-8 still names the file it named; Windows converts the wide command line.
std::vector<std::string> CommandLineArgumentsUtf8(int argc, char** argv);

}  // namespace platform
