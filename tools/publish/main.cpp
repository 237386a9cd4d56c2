#include <unistd.h>

#include <iostream>

#include "tools/publish/publish_command.h"

int main(int argc, char** argv) {
  if (platform::AnswerHelpOrVersion(argc, argv, publish::kPublishHelp, std::cout)) return 0;
  return publish::RunPublish({argv + 1, argv + argc}, std::cout, std::cerr, isatty(1) == 1);
}
