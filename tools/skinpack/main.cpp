#include <iostream>

#include "platform/command_line.h"
#include "tools/skinpack/skinpack.h"

int main(int argc, char** argv) {
  return tools::RunSkinpack(platform::CommandLineArguments(argc, argv), std::cout, std::cerr);
}
