#pragma once
// What the portable window logic asks of a window system: the one table of operations that each
// backend (win32_*, x11_*, and the null backend of the tests) provides. Every call is made on
// the window thread unless it says otherwise. No OS type appears here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/ui_seam.h"
#include "skin/geometry.h"
#include "skin/surface.h"
#include "ui/alpha_bitmap.h"
#include "ui/news_browser.h"
#include "ui/pixel_region.h"
#include "ui/text_painter.h"
#include "ui/window_events.h"
#include "ui/window_types.h"

namespace ui {

struct LayerWindowSpec {
  int clientWidth = 0;
  int clientHeight = 0;
  std::u16string caption;
  // The first window made is the application's main window and owns the taskbar button; every
  // later one is owned by it (stays above it, minimises with it, has no taskbar button).
  bool ownedByMain = false;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // --- top-level layer windows ---
  // A borderless, not yet visible window whose client area has the given size, centred on the
  // screen. `events` receives its events and must outlive the window.
  virtual WindowId CreateLayerWindow(const LayerWindowSpec& spec, WindowEvents& events) = 0;
  // Destroys the window; no event comes for it afterwards. Harmless for a window that the system
  // has already destroyed (an owned window goes with its owner).
  virtual void DestroyLayerWindow(WindowId window) = 0;
  // Shows the window (the layout's windows are visible once created).
  virtual void ShowLayerWindow(WindowId window) = 0;
  // Background layer: the window shows the picture with its per-pixel alpha over whatever lies
  // below it, takes the picture's size and keeps the picture; the logic paints it no more.
  // (Win32: a layered window and UpdateLayeredWindow with ULW_ALPHA.)
  virtual void SetAlphaBitmap(WindowId window, const AlphaBitmap& bitmap) = 0;
  // Foreground layer: the window's region, owned by the window from then on; redraws.
  virtual void SetRegion(WindowId window, const PixelRegion& region) = 0;
  // Foreground layer: pure white (255, 255, 255) becomes the window's transparent colour key:
  // those pixels show what lies below and let clicks through.
  virtual void EnableWhiteColourKey(WindowId window) = 0;
  // Copies the area `dirty` of `surface` (the whole client area, 24-bit) to the window now; the
  // surface is not kept.
  virtual void Present(WindowId window, const skin::Surface& surface, const skin::Rect& dirty) = 0;
  // Asks for OnPaint of the area soon; the areas asked for until then come in one OnPaint.
  // (Win32: InvalidateRect.)
  virtual void Invalidate(WindowId window, const skin::Rect& area) = 0;
  // The window's rectangle on the screen; nothing when the system cannot tell.
  virtual std::optional<ScreenRect> WindowRect(WindowId window) const = 0;
  // Moves the window's top-left corner, keeps its size, and brings it to the top of the window
  // order. (Win32: SetWindowPos with HWND_TOP and SWP_NOSIZE.)
  virtual void MoveWindowTo(WindowId window, int left, int top) = 0;
  virtual bool IsWindowEnabled(WindowId window) const = 0;
  // Starts the timer, or restarts it with a new interval; OnTimer comes every `interval` ms.
  virtual void StartTimer(WindowId window, TimerId timer, std::uint32_t interval) = 0;
  virtual void StopTimer(WindowId window, TimerId timer) = 0;

  // --- the application ---
  // Minimises the main window to its taskbar button; the windows it owns hide with it.
  virtual void MinimiseApplication() = 0;
  // Closes the main window, which ends RunMessageLoop.
  virtual void CloseMainWindow() = 0;
  // Runs the message loop until the main window has closed. Afterwards the logic still stops
  // timers and destroys the browser of windows that may be gone: such calls must be harmless.
  virtual void RunMessageLoop() = 0;
  // Calls `drain` on the window thread soon after `Wake` is called from any thread, also while a
  // modal loop (a message box) runs on the window thread. Set once, before the first Wake.
  virtual void SetWakeHandler(std::function<void()> drain) = 0;
  // Any thread: makes the window thread call the wake handler.
  // NOTE: the wake must reach a modal loop as well, or a run would wait on a box that waits on
  // the user. (Win32: post it to a window, as MessageBoxW's loop drops thread messages.)
  virtual void Wake() = 0;

  // --- text ---
  // Installs a TrueType font from its file's bytes for this process only; its faces are then
  // there for the text painter. False when the system refuses it. (Win32: AddFontMemResourceEx.)
  virtual bool InstallPrivateFont(std::span<const std::byte> font) = 0;
  virtual TextPainter& Text() = 0;

  // --- the shell ---
  // The progress shown on the main window's taskbar entry (or a dock's icon), or null where the
  // system has none or it cannot be made. Its SetProgressState may be called from any thread.
  virtual std::unique_ptr<engine::TaskbarSink> CreateTaskbar(WindowId mainWindow) = 0;
  // The news browser: a hidden child of `parent` at `bounds` (client coordinates); null when the
  // system has no browser control (e.g. no HTML engine). `events` must outlive it.
  virtual std::unique_ptr<NewsBrowser> CreateNewsBrowser(WindowId parent, const skin::Rect& bounds,
                                                         NewsBrowserEvents& events) = 0;
  // Opens `url` in the user's browser on the application's behalf. The result is not reported.
  // (Win32: ShellExecuteW "open" with the main window as owner.)
  virtual void OpenUrl(std::u16string_view url) = 0;
  // Ends the process at once with `code`; any thread.
  [[noreturn]] virtual void ExitProcess(int code) = 0;
};

// Ends the process through `system`. The compiler cannot see that a virtual call never returns, so
// the abort stands for a backend that broke its promise.
[[noreturn]] inline void EndProcess(WindowSystem& system, int code) {
  system.ExitProcess(code);
  std::abort();
}

}  // namespace ui
