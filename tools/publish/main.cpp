/*
 * Sets up a UTF-8 console, answers --help or --version, and otherwise hands the UTF-8 arguments to
 * the publish command.
 */
#include <iostream>

#include "platform/command_line.h"
#include "platform/console.h"
#include "tools/publish/publish_command.h"

int main(int argc, char** argv) {
  const platform::Utf8Console console;
  if (platform::AnswerHelpOrVersion(argc, argv, publish::kPublishHelp, std::cout)) return 0;
  return publish::RunPublish(platform::CommandLineArgumentsUtf8(argc, argv), std::cout, std::cerr,
                             platform::StandardOutputIsTerminal());
}
