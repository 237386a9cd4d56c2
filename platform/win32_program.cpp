/*
 * Finds the running program's path, doubling the buffer while GetModuleFileNameW fills it
 * entirely, since a full buffer means the path was cut.
 */
#include <windows.h>

#include <string>

#include "platform/program.h"
#include "platform/win32_text.h"

namespace platform {

std::u16string ProgramPath() {
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, Wide(path), size);
    if (length < size) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::u16string ProgramFolder() {
  const std::u16string path = ProgramPath();
  // With no separator npos + 1 wraps to 0, giving an empty folder; otherwise the separator is
  // kept.
  return path.substr(0, path.find_last_of(u"\\/") + 1);
}

}  // namespace platform
