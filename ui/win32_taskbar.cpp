#include "ui/win32_taskbar.h"

#include <shobjidl.h>

#include <algorithm>

#include "ui/win32_window.h"

namespace ui::win32 {
namespace {

constexpr UINT kApplyState = WM_APP + 10;

TBPFLAG FlagOf(engine::TaskbarState state) {
  return state == engine::TaskbarState::kNormal ? TBPF_NORMAL : TBPF_NOPROGRESS;
}

// The update run sets the state from its own thread; the taskbar object lives in the window
// thread's apartment, so the state travels there as a posted message to a message-only window.
class TaskbarSink : public engine::TaskbarSink, private Window {
 public:
  TaskbarSink(HWND mainWindow, ComPtr<ITaskbarList3> taskbar)
      : main_(mainWindow), taskbar_(std::move(taskbar)) {
    Create(0, 0, L"", HWND_MESSAGE, RECT{});
    taskbar_->SetProgressState(main_, TBPF_NOPROGRESS);
  }

  void SetProgressValue(std::int64_t completed, std::int64_t total) override {
    taskbar_->SetProgressValue(main_, static_cast<ULONGLONG>(std::max<std::int64_t>(completed, 0)),
                               static_cast<ULONGLONG>(std::max<std::int64_t>(total, 0)));
  }

  void SetProgressState(engine::TaskbarState state) override {
    PostMessageW(Handle(), kApplyState, static_cast<WPARAM>(FlagOf(state)), 0);
  }

 private:
  void OnPrivateMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/) override {
    if (message == kApplyState) taskbar_->SetProgressState(main_, static_cast<TBPFLAG>(wParam));
  }

  HWND main_;
  ComPtr<ITaskbarList3> taskbar_;
};

}  // namespace

bool HasTaskbarProgress() {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return false;
  const auto getVersion = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!getVersion || getVersion(&version) != 0) return false;
  return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 1);
}

std::unique_ptr<engine::TaskbarSink> CreateTaskbarSink(HWND mainWindow) {
  if (!HasTaskbarProgress()) return nullptr;
  ComPtr<ITaskbarList3> taskbar;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_ALL, IID_ITaskbarList3,
                              taskbar.PutVoid()))) {
    return nullptr;
  }
  // NOTE: the taskbar list must be initialised before any other call on it.
  if (FAILED(taskbar->HrInit())) return nullptr;
  return std::make_unique<TaskbarSink>(mainWindow, std::move(taskbar));
}

}  // namespace ui::win32
