/*
 * Answers --help or --version on its own; otherwise runs one pakwright command and exits with that
 * command's status.
 */
#include <iostream>

#include "platform/command_line.h"
#include "tools/pakwright/pakwright.h"

int main(int argc, char** argv) {
  if (platform::AnswerHelpOrVersion(argc, argv, tools::kPakwrightHelp, std::cout)) return 0;
  return tools::RunPakwright(platform::CommandLineArguments(argc, argv), std::cout, std::cerr);
}
