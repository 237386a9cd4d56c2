/*
 * Command-line entry of skinpack: help or version text ends the run with 0; otherwise
 * RunSkinpack's result is the exit code.
 */
#include <iostream>

#include "platform/command_line.h"
#include "tools/skinpack/skinpack.h"

int main(int argc, char** argv) {
  if (platform::AnswerHelpOrVersion(argc, argv, tools::kSkinpackHelp, std::cout)) return 0;
  return tools::RunSkinpack(platform::CommandLineArguments(argc, argv), std::cout, std::cerr);
}
