#include <windows.h>
// NOTE: <windows.h> names SetEnvironmentVariableW so; ours is the portable function of process.h.
#undef SetEnvironmentVariable

#include <cstdio>
#include <string>
#include <utility>

#include "platform/process.h"
#include "platform/win32_text.h"

namespace platform {
namespace {

struct ProcessStart {
  const wchar_t* application = nullptr;  // null: the command line's first token names it
  DWORD flags = 0;
  WORD show = SW_SHOW;
  const wchar_t* folder = nullptr;  // null: this process's current folder
};

// Starts a program with `command` as its command line (CreateProcessW may write into it), no
// handle inherited, this process's environment, and closes its handles at once.
bool StartDetached(const ProcessStart& start, std::wstring command) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = start.show;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(start.application, command.data(), nullptr, nullptr, FALSE, start.flags,
                      nullptr, start.folder, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

void ExitProcessNow(int code) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

std::uint32_t CurrentProcessId() {
  return GetCurrentProcessId();
}

bool SetEnvironmentVariable(std::u16string_view name, std::u16string_view value) {
  return ::SetEnvironmentVariableW(WideZ(name).c_str(), WideZ(value).c_str()) != FALSE;
}

bool StartProgram(std::u16string_view applicationName, std::u16string_view commandLine) {
  const std::wstring application = WideZ(applicationName);
  return StartDetached({.application = application.empty() ? nullptr : application.c_str()},
                       WideZ(commandLine));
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
  return StartDetached({.application = interpreter.c_str(),
                        .flags = CREATE_NO_WINDOW,
                        .show = SW_HIDE,
                        .folder = folder.empty() ? nullptr : folder.c_str()},
                       std::move(command));
}

}  // namespace platform
