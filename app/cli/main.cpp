// launcher-cli: one update run in a terminal, with the launcher's engine and embedded settings.
// Exit status: 0 up to date or updated, 1 a fatal start-up error, 3 handed over to a new launcher,
// 2 any other ending.
#include <iostream>

#include "app/cli/cli_options.h"
#include "app/cli/cli_run.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
  if (platform::AnswerHelpOrVersion(argc, argv, cli::kCliHelp, std::cout)) return 0;
  const auto options = cli::ParseCliOptions(platform::CommandLineArguments(argc, argv), std::cerr);
  if (!options) return 2;
  return cli::RunCli(*options);
}
