// windows.h comes first: the shell headers build on it.
#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>

#include "platform/desktop_icon.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/win32_text.h"

namespace platform {
namespace {

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  T* operator->() const { return p_; }
  void** Out() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

// Initialises COM on this thread for the scope when the program has not done it already.
class ComScope {
 public:
  ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }

 private:
  bool initialised_;
};

void ThrowIfFailed(HRESULT result) {
  if (SUCCEEDED(result)) return;
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(result));
  throw Exception(u"The shell link cannot be created (COM error 0x" +
                  std::u16string(code, code + 8) + u")");
}

}  // namespace

void CreateDesktopIcon(std::u16string_view target, std::u16string_view name,
                       std::u16string_view workingFolder, std::u16string_view description) {
  if (name.empty()) return;
  wchar_t desktop[261] = {};
  // NOTE: without a desktop folder there is nowhere sensible to write; the shortcut is skipped as
  // silently as the other shell failures.
  if (!SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE)) return;
  const std::wstring path = std::wstring(desktop) + L"\\" + WideZ(name) + L".lnk";
  RefuseLink(std::u16string(path.begin(), path.end()));

  const ComScope com;
  ComPtr<IShellLinkW> link;
  ThrowIfFailed(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 link.Out()));
  ComPtr<IPersistFile> file;
  ThrowIfFailed(link->QueryInterface(IID_IPersistFile, file.Out()));

  link->SetDescription(WideZ(description).c_str());
  link->SetPath(WideZ(target).c_str());
  link->SetWorkingDirectory(WideZ(workingFolder).c_str());
  if (link->SetIconLocation(WideZ(target).c_str(), 0) != S_OK) {
    throw AssertionFailed(u"Units\\Misc", 34);
  }
  file->Save(path.c_str(), FALSE);
}

}  // namespace platform
