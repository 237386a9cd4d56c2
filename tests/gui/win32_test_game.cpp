// The game that the window tests' launcher starts: it writes what it was given into
// game-run.txt beside itself (UTF-8, one "key=value" line each) and ends.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring Folder(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

}  // namespace

int main() {
  wchar_t buffer[32768];
  const DWORD pathLength = GetModuleFileNameW(nullptr, buffer, 32768);
  const std::wstring self(buffer, pathLength);
  const DWORD folderLength = GetCurrentDirectoryW(32768, buffer);
  const std::wstring current(buffer, folderLength);
  const DWORD tokenLength = GetEnvironmentVariableW(L"__voskUpdater__", buffer, 32768);
  const std::wstring token(buffer, tokenLength);
  std::ofstream record(std::filesystem::path(Folder(self) + L"game-run.txt"), std::ios::binary);
  record << "command=" << Utf8(GetCommandLineW()) << "\ncurrent=" << Utf8(current)
         << "\ntoken=" << Utf8(token) << "\n";
  return 0;
}
