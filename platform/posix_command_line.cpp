/*
 * Converts the process arguments without argv[0]: the UTF-16 form decodes each as UTF-8, and the
 * UTF-8 form copies the bytes as given.
 */
#include "platform/command_line.h"
#include "platform/text.h"

namespace platform {

std::vector<std::u16string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(Utf16FromUtf8(argv[i]));
  return arguments;
}

std::vector<std::string> CommandLineArgumentsUtf8(int argc, char** argv) {
  return {argv + 1, argv + argc};
}

}  // namespace platform
