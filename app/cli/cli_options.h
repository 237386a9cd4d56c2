#pragma once
// launcher-cli [--address URL] [--game-exe PATH] [--full-check] [--dir DIR] [--stall-seconds N]
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include "platform/program_help.h"

namespace cli {

// What --help and --version say.
extern const platform::ProgramHelp kCliHelp;

struct CliOptions {
  std::optional<std::u16string> address;  // overrides the embedded settings
  std::optional<std::u16string> gameExe;  // backslashes as on Windows
  bool fullCheck = false;
  std::optional<std::u16string> dir;  // the program folder the run works in
  std::optional<long> stallSeconds;   // how long a silent server is waited for
};

// Nothing (after telling `err` why) for an unknown flag or a flag without its value.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::u16string>& arguments,
                                          std::ostream& err);

}  // namespace cli
