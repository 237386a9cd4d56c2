/*
 * Prints the kit's help or version answer, only when the sole argument is exactly --help or
 * --version.
 */
#include "platform/program_help.h"

#include <algorithm>
#include <string>

namespace platform {
namespace {

void WriteHelp(const ProgramHelp& help, std::ostream& out) {
  out << help.name << ": " << help.purpose << "\n" << help.usage << "\noptions:\n";
  // The option column is as wide as the longest option and never narrower than --version, the
  // longest built-in one. Each meaning starts two spaces past it, so with a widest option of 12
  // characters, --help is followed by 12 - 6 + 2 = 8 spaces.
  std::size_t width = std::string_view("--version").size();
  for (const OptionHelp& option : help.options) width = std::max(width, option.option.size());
  const auto line = [&](std::string_view option, std::string_view meaning) {
    out << "  " << option << std::string(width - option.size() + 2, ' ') << meaning << "\n";
  };
  for (const OptionHelp& option : help.options) line(option.option, option.meaning);
  line("--help", "print this help and exit");
  line("--version", "print the kit's version and exit");
}

}  // namespace

std::string_view KitVersion() {
  return LAUNCHER_KIT_VERSION;
}

bool AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramHelp& help,
                         std::ostream& out) {
  if (argc != 2) return false;
  const std::string_view argument = argv[1];
  if (argument == "--help") {
    WriteHelp(help, out);
  } else if (argument == "--version") {
    out << help.name << " " << KitVersion() << "\n";
  } else {
    return false;
  }
  return true;
}

}  // namespace platform
