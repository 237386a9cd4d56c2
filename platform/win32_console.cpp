#include <windows.h>

#include "platform/console.h"

namespace platform {

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

Utf8Console::Utf8Console() {
  const UINT current = GetConsoleOutputCP();
  // 0: no console at all (a program started with its output in files or pipes).
  if (current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    previousCodePage_ = current;
  }
}

Utf8Console::~Utf8Console() {
  if (previousCodePage_ != 0) SetConsoleOutputCP(previousCodePage_);
}

}  // namespace platform
