/*
 * Answers help or version requests; otherwise runs the server on the arguments after the program
 * name.
 */
#include <iostream>

#include "tools/patch-server/serve_command.h"

int main(int argc, char** argv) {
  if (platform::AnswerHelpOrVersion(argc, argv, patch_server::kPatchServerHelp, std::cout)) {
    return 0;
  }
  return patch_server::RunPatchServer({argv + 1, argv + argc}, std::cout, std::cerr);
}
