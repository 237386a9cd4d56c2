// windows.h comes first: the shell headers build on it.
#include <windows.h>

#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/win32_text.h"

namespace platform {

std::vector<std::u16string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::u16string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace platform
