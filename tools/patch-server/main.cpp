#include <iostream>

#include "tools/patch-server/serve_command.h"

int main(int argc, char** argv) {
  return patch_server::RunPatchServer({argv + 1, argv + argc}, std::cout, std::cerr);
}
