#pragma once
// The answers every program of the kit gives to --help and --version.
#include <ostream>
#include <span>
#include <string_view>

namespace platform {

struct OptionHelp {
  std::string_view option;   // as typed, with its value's placeholder
  std::string_view meaning;  // one line
};

struct ProgramHelp {
  std::string_view name;
  std::string_view purpose;  // one line
  std::string_view usage;    // "usage: ..." lines, each ending with "\n"
  std::span<const OptionHelp> options;
};

// The kit's version, the project version of its build.
std::string_view KitVersion();

// When the command line is "--help" or "--version" alone: writes the answer to `out` and returns
// true. `argv` as main receives it.
bool AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramHelp& help,
                         std::ostream& out);

}  // namespace platform
