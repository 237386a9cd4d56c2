/*
 * Implements WindowSystem over Win32. Each layer window is a LayerWindow held in windows_, and its
 * id is its index plus one, so id 1 is the first window made (the main window) and 0 names none.
 * Per-window calls look up the handle through HandleOf, which gives null for an unknown id or a
 * destroyed window. Wake posts a private message to a message-only WakeWindow, whose handler
 * drains the queued work on the window thread, also inside nested modal loops.
 */
#include "ui/win32_window_system.h"

#include <shellapi.h>

#include <string>

#include "platform/process.h"
#include "ui/native_window_system.h"
#include "ui/win32_news_browser.h"
#include "ui/win32_taskbar.h"

namespace ui::win32 {
namespace {

// WM_APP + 1 lies in the range that Window::Dispatch hands to OnPrivateMessage.
constexpr UINT kWakeMessage = WM_APP + 1;

// Copies each UTF-16 code unit into a wchar_t, which is also 16 bits on Windows, so the text is
// unchanged.
std::wstring Z(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace

WakeWindow::WakeWindow() {
  // HWND_MESSAGE makes this a message-only window: it is never shown, yet it receives posted
  // messages.
  Create(0, 0, L"", HWND_MESSAGE, RECT{});
}

void WakeWindow::Wake() {
  // Only the caller that turns pending_ from false to true posts. For example, three Wake calls
  // before the next drain post one message and lead to one drain.
  if (!pending_.exchange(true)) PostMessageW(Handle(), kWakeMessage, 0, 0);
}

void WakeWindow::OnPrivateMessage(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message != kWakeMessage) return;
  // Cleared before draining: work queued from here on posts a new wake.
  pending_ = false;
  // Until SetHandler is called, drain_ is empty, and a wake is used up without running anything.
  if (drain_) drain_();
}

WindowId Win32WindowSystem::CreateLayerWindow(const LayerWindowSpec& spec, WindowEvents& events) {
  auto window = std::make_unique<LayerWindow>(events);
  // MainHandle looks up id 1, so the first window cannot be owned by itself and gets a null owner.
  const HWND owner = spec.ownedByMain ? MainHandle() : nullptr;
  // On failure windows_ stays unchanged, so ids stay dense; 0 is the "no window" id.
  if (!window->Open(spec.clientWidth, spec.clientHeight, spec.caption, owner)) return 0;
  windows_.push_back(std::move(window));
  // The id is the size after the push. For example, the third window sits at index 2 and gets id
  // 3.
  return static_cast<WindowId>(windows_.size());
}

// The object stays (ids are indexes); its window goes, and with it every later event.
void Win32WindowSystem::DestroyLayerWindow(WindowId window) {
  if (HandleOf(window)) windows_[window - 1]->Destroy();
}

HWND Win32WindowSystem::HandleOf(WindowId window) const {
  // Checking for 0 first keeps window - 1 from wrapping around. A destroyed window's object
  // remains, but its Handle() is null.
  if (window == 0 || window > windows_.size()) return nullptr;
  return windows_[window - 1]->Handle();
}

void Win32WindowSystem::ShowLayerWindow(WindowId window) {
  if (HandleOf(window)) windows_[window - 1]->Show();
}

void Win32WindowSystem::SetAlphaBitmap(WindowId window, const AlphaBitmap& bitmap) {
  if (HandleOf(window)) windows_[window - 1]->SetAlphaBitmap(bitmap);
}

void Win32WindowSystem::SetRegion(WindowId window, const PixelRegion& region) {
  if (HandleOf(window)) windows_[window - 1]->SetRegion(region);
}

void Win32WindowSystem::EnableWhiteColourKey(WindowId window) {
  if (HandleOf(window)) windows_[window - 1]->EnableWhiteColourKey();
}

void Win32WindowSystem::Present(WindowId window, const skin::Surface& surface,
                                const skin::Rect& dirty) {
  if (HandleOf(window)) windows_[window - 1]->Present(surface, dirty);
}

void Win32WindowSystem::Invalidate(WindowId window, const skin::Rect& area) {
  const RECT rect{static_cast<LONG>(area.left), static_cast<LONG>(area.top),
                  static_cast<LONG>(area.right), static_cast<LONG>(area.bottom)};
  InvalidateRect(HandleOf(window), &rect, FALSE);
}

std::optional<ScreenRect> Win32WindowSystem::WindowRect(WindowId window) const {
  RECT rect;
  const HWND handle = HandleOf(window);
  // GetWindowRect can fail, for example for a handle whose window has gone, and that also gives
  // nothing.
  if (!handle || !GetWindowRect(handle, &rect)) return std::nullopt;
  return ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
}

// NOTE: SWP_NOACTIVATE: the layer being mirrored must not take the activation from the layer
// that the user drags, or the system's move loop ends after the first step (as under Wine). The
// foreground stays above all the same: the background owns it.
void Win32WindowSystem::MoveWindowTo(WindowId window, int left, int top) {
  SetWindowPos(HandleOf(window), HWND_TOP, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

bool Win32WindowSystem::IsWindowEnabled(WindowId window) const {
  const HWND handle = HandleOf(window);
  return handle && ::IsWindowEnabled(handle);
}

void Win32WindowSystem::StartTimer(WindowId window, TimerId timer, std::uint32_t interval) {
  // Timer ids are offset by one, so TimerId 0 becomes system timer 1. StopTimer applies the same
  // offset so both name the same timer.
  SetTimer(HandleOf(window), static_cast<UINT_PTR>(timer) + 1, interval, nullptr);
}

void Win32WindowSystem::StopTimer(WindowId window, TimerId timer) {
  KillTimer(HandleOf(window), static_cast<UINT_PTR>(timer) + 1);
}

void Win32WindowSystem::MinimiseApplication() {
  ShowWindow(MainHandle(), SW_MINIMIZE);
}

void Win32WindowSystem::CloseMainWindow() {
  // Destroys the owned windows first, then the main window, whose WM_DESTROY ends the loop.
  if (MainHandle()) DestroyWindow(MainHandle());
}

void Win32WindowSystem::RunMessageLoop() {
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on error, and the > 0 test ends the loop on either.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32WindowSystem::SetWakeHandler(std::function<void()> drain) {
  wake_.SetHandler(std::move(drain));
}

bool Win32WindowSystem::InstallPrivateFont(std::span<const std::byte> font) {
  DWORD installed = 0;
  // The API takes a non-const pointer, hence the cast. The count of installed faces is not used;
  // success is judged only by a non-null handle.
  return AddFontMemResourceEx(const_cast<std::byte*>(font.data()), static_cast<DWORD>(font.size()),
                              nullptr, &installed) != nullptr;
}

std::unique_ptr<engine::TaskbarSink> Win32WindowSystem::CreateTaskbar(WindowId mainWindow) {
  return CreateTaskbarSink(HandleOf(mainWindow));
}

std::unique_ptr<NewsBrowser> Win32WindowSystem::CreateNewsBrowser(WindowId parent,
                                                                  const skin::Rect& bounds,
                                                                  NewsBrowserEvents& events) {
  const HWND handle = HandleOf(parent);
  // An unknown or destroyed parent gives null without creating anything.
  return handle ? win32::CreateNewsBrowser(handle, bounds, events) : nullptr;
}

void Win32WindowSystem::OpenUrl(std::u16string_view url) {
  ShellExecuteW(MainHandle(), L"open", Z(url).c_str(), nullptr, nullptr, SW_SHOW);
}

void Win32WindowSystem::ExitProcess(int code) {
  platform::ExitProcessNow(code);
}

}  // namespace ui::win32

namespace ui {

// The portable factory declared in native_window_system.h resolves to this backend on Windows.
std::unique_ptr<WindowSystem> CreateNativeWindowSystem() {
  return std::make_unique<win32::Win32WindowSystem>();
}

}  // namespace ui
