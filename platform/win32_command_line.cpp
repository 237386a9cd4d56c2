// windows.h comes first: the shell headers build on it.
#include <windows.h>

#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/text.h"
#include "platform/win32_text.h"

namespace platform {

// The argc and argv given are ignored: the line is parsed again from the process's UTF-16 command
// line. Element 0, the program itself, is skipped. If parsing fails, count stays 0 and the list is
// empty.
std::vector<std::u16string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::u16string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

// The same list, each argument converted from UTF-16 to UTF-8.
std::vector<std::string> CommandLineArgumentsUtf8(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (const std::u16string& argument : CommandLineArguments(argc, argv)) {
    arguments.push_back(Utf8FromUtf16(argument));
  }
  return arguments;
}

}  // namespace platform
