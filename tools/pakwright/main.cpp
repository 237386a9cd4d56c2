#include <iostream>

#include "platform/command_line.h"
#include "tools/pakwright/pakwright.h"

int main(int argc, char** argv) {
  return tools::RunPakwright(platform::CommandLineArguments(argc, argv), std::cout, std::cerr);
}
