/*
 * Parses launcher-cli's arguments into CliOptions in one pass from left to right. A flag that
 * takes a value consumes the next argument, and a repeated flag keeps its last value. An
 * unrecognised flag, or a flag at the end that lacks its value, writes the usage to err and yields
 * nothing. kUsage and kOptions also make up kCliHelp for --help and --version.
 */
#include "app/cli/cli_options.h"

#include "platform/text.h"

namespace cli {
namespace {

constexpr std::string_view kUsage =
    "usage: launcher-cli [--address URL] [--game-exe PATH] [--full-check] [--dir DIR]\n"
    "                    [--stall-seconds N]\n";

constexpr platform::OptionHelp kOptions[] = {
    {"--address URL", "the server's base address, in place of the embedded settings' one"},
    {"--game-exe PATH", "the game's executable relative to the game folder, with backslashes"},
    {"--full-check", "check every file by its digest, not only by its timestamp"},
    {"--dir DIR", "the game folder the run works in (default: the executable's folder)"},
    {"--stall-seconds N", "fail a transfer whose server sends nothing for N seconds (default 60)"},
};

// A whole number of seconds from 1 to a day.
std::optional<long> Seconds(const std::u16string& text) {
  long value = 0;
  for (const char16_t c : text) {
    // The bound is checked before each digit, so the loop stops once value passes 86400 and a long
    // run of digits cannot overflow a long.
    if (c < u'0' || c > u'9' || value > 86400) return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  // Refuses empty text and zero: "90" gives 90, and "86401" is refused after the loop.
  if (text.empty() || value < 1 || value > 86400) return std::nullopt;
  return value;
}

}  // namespace

const platform::ProgramHelp kCliHelp{
    "launcher-cli", "brings a game folder up to date in a terminal", kUsage, kOptions};

std::optional<CliOptions> ParseCliOptions(const std::vector<std::u16string>& arguments,
                                          std::ostream& err) {
  CliOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::u16string& flag = arguments[i];
    if (flag == u"--full-check") {
      options.fullCheck = true;
      continue;
    }
    // An invalid or missing --stall-seconds value falls through to the general branch, where it
    // has no target, so "--stall-seconds 0" is reported as an unknown flag or missing value.
    if (flag == u"--stall-seconds" && i + 1 < arguments.size() && Seconds(arguments[i + 1])) {
      options.stallSeconds = Seconds(arguments[++i]);
      continue;
    }
    // Only these three flags take a free value; any other argument, including a bare word, gets no
    // target.
    std::optional<std::u16string>* target = flag == u"--address"    ? &options.address
                                            : flag == u"--game-exe" ? &options.gameExe
                                            : flag == u"--dir"      ? &options.dir
                                                                    : nullptr;
    if (target == nullptr || i + 1 >= arguments.size()) {
      err << "launcher-cli: unknown flag or missing value: " << platform::Utf8FromUtf16(flag)
          << "\n"
          << kUsage;
      return std::nullopt;
    }
    *target = arguments[++i];
  }
  return options;
}

}  // namespace cli
