#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/process.h"
#include "platform/win32_text.h"

namespace platform {

void ExitProcessNow(int code) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

std::uint32_t CurrentProcessId() {
  return GetCurrentProcessId();
}

// NOTE: the interpreter is named with its full system path and the script is quoted: an unquoted
// path with blanks would let a planted "C:\Program.exe" run elevated in its place.
bool StartHiddenScript(std::u16string_view scriptPath) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::wstring interpreter = std::wstring(system) + L"\\cmd.exe";
  // /s with a second pair of quotes: cmd takes everything between the outer quotes as the one
  // command, so no folder name ("Program Files (x86)", "Tom & Jerry") can split it and run a
  // planted file instead. /d: no AutoRun command of the registry runs first.
  std::wstring command = L"cmd.exe /d /s /c \"\"" + WideZ(scriptPath) + L"\"\"";
  const std::wstring script = WideZ(scriptPath);
  const std::wstring folder = script.substr(0, script.find_last_of(L"\\/") + 1);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(interpreter.c_str(), command.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, folder.empty() ? nullptr : folder.c_str(),
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace platform
