#include "ui/win32_layer_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ui/win32_region.h"

namespace ui::win32 {
namespace {

constexpr UINT kRaiseOwned = WM_APP + 20;

BOOL CALLBACK RaiseIfOwnedBy(HWND window, LPARAM owner) {
  if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && IsWindowVisible(window)) {
    // To the bottom first: a window already first in the order would not be raised again.
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, keep);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, keep);
  }
  return TRUE;
}

struct ButtonEvent {
  MouseButton button;
  bool down;
};

ButtonEvent ButtonOf(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
      return {MouseButton::kLeft, true};
    case WM_LBUTTONUP:
      return {MouseButton::kLeft, false};
    case WM_RBUTTONDOWN:
      return {MouseButton::kRight, true};
    case WM_RBUTTONUP:
      return {MouseButton::kRight, false};
    case WM_MBUTTONDOWN:
      return {MouseButton::kMiddle, true};
    default:
      return {MouseButton::kMiddle, false};
  }
}

}  // namespace

bool LayerWindow::Open(int width, int height, const std::u16string& caption, HWND owner) {
  isMain_ = owner == nullptr;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  const std::wstring title(caption.begin(), caption.end());
  // NOTE: WS_SYSMENU and WS_MINIMIZEBOX give the borderless window the taskbar's minimise, restore
  // and close; they draw nothing on a popup.
  return Create(0, WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, title.c_str(), owner,
                RECT{left, top, left + width, top + height});
}

void LayerWindow::AddExtendedStyle(LONG_PTR style) {
  SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | style);
}

void LayerWindow::SetAlphaBitmap(const AlphaBitmap& bitmap) {
  TopDownDib dib = CreateTopDownDib(bitmap.width, bitmap.height, 32);
  if (!dib.bits) return;
  for (int y = 0; y < bitmap.height; ++y) {
    std::memcpy(dib.bits + static_cast<std::size_t>(y) * dib.stride, bitmap.Row(y).data(),
                bitmap.Row(y).size());
  }
  // NOTE: per-pixel alpha needs the layered style before UpdateLayeredWindow; do not remove it.
  AddExtendedStyle(WS_EX_LAYERED);
  MemoryDc source;
  Selection selected(source.Get(), dib.bitmap.Get());
  WindowDc screen(nullptr);
  SIZE size{bitmap.width, bitmap.height};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  hasAlphaBitmap_ = UpdateLayeredWindow(Handle(), screen.Get(), nullptr, &size, source.Get(),
                                        &origin, 0, &blend, ULW_ALPHA) != FALSE;
}

void LayerWindow::EnableWhiteColourKey() {
  AddExtendedStyle(WS_EX_LAYERED);
  SetLayeredWindowAttributes(Handle(), RGB(255, 255, 255), 0, LWA_COLORKEY);
}

void LayerWindow::SetRegion(const PixelRegion& region) {
  if (IsWindowVisible(Handle())) {
    ApplyRegion(region);
  } else {
    pendingRegion_ = region;
  }
}

void LayerWindow::Show() {
  ShowWindow(Handle(), SW_SHOW);
  if (pendingRegion_) {
    ApplyRegion(*pendingRegion_);
    pendingRegion_.reset();
  }
}

// HACK: Wine shapes a colour-keyed window by the key alone and shows the unpainted pixels outside
// the window region as black. Painting the whole window white (the key: invisible) before the
// region clips painting keeps those pixels keyed; on Windows the white is simply transparent.
void LayerWindow::ApplyRegion(const PixelRegion& region) {
  {
    WindowDc dc(Handle());
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(dc.Get(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  GdiObject<HRGN> handle = CreateRegion(region);
  // The window owns the region once SetWindowRgn has taken it.
  if (handle && SetWindowRgn(Handle(), handle.Get(), TRUE)) handle.Release();
}

void LayerWindow::Present(const skin::Surface& surface, const skin::Rect& dirty) {
  const skin::Rect area = dirty.Intersect(surface.Bounds());
  if (!Handle() || area.Empty() || hasAlphaBitmap_) return;
  if (backBuffer_.width != surface.Width() || backBuffer_.height != surface.Height()) {
    backBuffer_ = CreateTopDownDib(surface.Width(), surface.Height(), 24);
    if (!backBuffer_.bits) return;
  }
  const auto left = static_cast<std::size_t>(area.left) * 3;
  const auto bytes = static_cast<std::size_t>(area.Width()) * 3;
  for (auto y = area.top; y < area.bottom; ++y) {
    const int row = static_cast<int>(y);
    std::memcpy(backBuffer_.bits + static_cast<std::size_t>(row) * backBuffer_.stride + left,
                surface.Row(row).data() + left, bytes);
  }
  WindowDc target(Handle());
  MemoryDc source;
  Selection selected(source.Get(), backBuffer_.bitmap.Get());
  BitBlt(target.Get(), static_cast<int>(area.left), static_cast<int>(area.top),
         static_cast<int>(area.Width()), static_cast<int>(area.Height()), source.Get(),
         static_cast<int>(area.left), static_cast<int>(area.top), SRCCOPY);
}

std::optional<LRESULT> LayerWindow::OnHitTest(POINT screen) {
  switch (events_.OnHitTest({screen.x, screen.y})) {
    case HitResult::kNowhere:
      return HTNOWHERE;
    case HitResult::kCaption:
      return HTCAPTION;
    default:
      return std::nullopt;
  }
}

void LayerWindow::OnPaint(const RECT& dirty) {
  if (hasAlphaBitmap_) return;
  events_.OnPaint({dirty.left, dirty.top, dirty.right, dirty.bottom});
}

// NOTE: Windows hides the owned windows (the foreground layer) with their minimised owner and
// shows them again when it is restored; Wine leaves them on the screen, so the main window asks
// for it itself. On Windows the calls find the windows already as they should be.
void LayerWindow::OnSized(WPARAM type) {
  if (!isMain_) return;
  if (type == SIZE_MINIMIZED) ShowOwnedPopups(Handle(), FALSE);
  if (type == SIZE_RESTORED) ShowOwnedPopups(Handle(), TRUE);
}

// HACK: Wine raises an activated or dragged main window above the windows it owns on the X
// screen, though they stay above it in Windows' own order; raising them again afterwards (posted,
// so that it comes after the system's own work) keeps the foreground on top. On Windows the owned
// windows are on top already.
void LayerWindow::OnRaised() {
  if (isMain_) PostMessageW(Handle(), kRaiseOwned, 0, 0);
}

void LayerWindow::OnPrivateMessage(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message == kRaiseOwned) {
    EnumThreadWindows(GetCurrentThreadId(), RaiseIfOwnedBy, reinterpret_cast<LPARAM>(Handle()));
  }
}

void LayerWindow::OnMouseMove(POINT client) {
  if (!trackingLeave_) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
    trackingLeave_ = TrackMouseEvent(&track) != FALSE;
  }
  events_.OnMouseMove({client.x, client.y});
}

void LayerWindow::OnMouseButton(UINT message, POINT client) {
  const ButtonEvent event = ButtonOf(message);
  // The window keeps the mouse while a button is down, so the release reaches the control that
  // was pressed even off the window.
  if (event.down) {
    SetCapture(Handle());
    events_.OnMouseDown(event.button, {client.x, client.y});
  } else {
    if (GetCapture() == Handle()) ReleaseCapture();
    events_.OnMouseUp(event.button, {client.x, client.y});
  }
}

void LayerWindow::OnMouseLeave() {
  trackingLeave_ = false;
  events_.OnMouseLeave();
}

void LayerWindow::OnTimer(UINT_PTR timer) {
  events_.OnTimer(static_cast<TimerId>(timer - 1));  // SetTimer ids are the logic's ids + 1
}

bool LayerWindow::OnCloseRequest() {
  events_.OnCloseRequest();
  return true;
}

void LayerWindow::OnDestroy() {
  if (isMain_) PostQuitMessage(0);
}

}  // namespace ui::win32
