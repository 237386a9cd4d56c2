#pragma once
// The Win32 window system: the real calls behind ui/window_system.h. Included only by win32_*
// sources (the launcher's Windows entry makes one).
#include <ole2.h>

#include <atomic>
#include <memory>
#include <vector>

#include "ui/win32_layer_window.h"
#include "ui/win32_text_painter.h"
#include "ui/win32_window.h"
#include "ui/window_system.h"

namespace ui::win32 {

// A message-only window that calls the wake handler on the window thread. Posted messages reach it
// from the message loop and from every modal loop nested in it (message boxes, a window drag).
class WakeWindow : public Window {
 public:
  WakeWindow();
  void SetHandler(std::function<void()> drain) { drain_ = std::move(drain); }
  // Any thread; wakes that come while one is pending are merged into it.
  void Wake();

 private:
  void OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::function<void()> drain_;
  std::atomic<bool> pending_{false};
};

// COM and OLE on the window thread for as long as the window system lives.
class OleSession {
 public:
  OleSession() : result_(OleInitialize(nullptr)) {}
  ~OleSession() {
    if (SUCCEEDED(result_)) OleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  HRESULT result_;
};

class Win32WindowSystem : public WindowSystem {
 public:
  // Construct, use and destroy on the window thread.
  Win32WindowSystem() = default;

  WindowId CreateLayerWindow(const LayerWindowSpec& spec, WindowEvents& events) override;
  void DestroyLayerWindow(WindowId window) override;
  void ShowLayerWindow(WindowId window) override;
  void SetAlphaBitmap(WindowId window, const AlphaBitmap& bitmap) override;
  void SetRegion(WindowId window, const PixelRegion& region) override;
  void EnableWhiteColourKey(WindowId window) override;
  void Present(WindowId window, const skin::Surface& surface, const skin::Rect& dirty) override;
  void Invalidate(WindowId window, const skin::Rect& area) override;
  std::optional<ScreenRect> WindowRect(WindowId window) const override;
  void MoveWindowTo(WindowId window, int left, int top) override;
  bool IsWindowEnabled(WindowId window) const override;
  void StartTimer(WindowId window, TimerId timer, std::uint32_t interval) override;
  void StopTimer(WindowId window, TimerId timer) override;
  void MinimiseApplication() override;
  void CloseMainWindow() override;
  void RunMessageLoop() override;
  void SetWakeHandler(std::function<void()> drain) override;
  void Wake() override { wake_.Wake(); }
  bool InstallPrivateFont(std::span<const std::byte> font) override;
  TextPainter& Text() override { return text_; }
  std::unique_ptr<engine::TaskbarSink> CreateTaskbar(WindowId mainWindow) override;
  std::unique_ptr<NewsBrowser> CreateNewsBrowser(WindowId parent, const skin::Rect& bounds,
                                                 NewsBrowserEvents& events) override;
  void OpenUrl(std::u16string_view url) override;
  [[noreturn]] void ExitProcess(int code) override;

 private:
  // The window's handle; null for an unknown id or a window the system has destroyed.
  HWND HandleOf(WindowId window) const;
  HWND MainHandle() const { return HandleOf(1); }

  OleSession ole_;  // first: set up before any window, ended after all are gone
  WakeWindow wake_;
  GdiTextPainter text_;
  std::vector<std::unique_ptr<LayerWindow>> windows_;  // window id - 1
};

}  // namespace ui::win32
