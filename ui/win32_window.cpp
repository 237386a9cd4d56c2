/*
 * Routes Win32 messages to the virtual handlers of a Window object. Trampoline is the class's
 * window procedure. On WM_NCCREATE it takes the object passed through CreateWindowExW, stores the
 * handle in it and keeps the pointer in GWLP_USERDATA, where every later message finds it.
 * Dispatch maps each message to a handler and returns either a result or nullopt, which falls
 * through to DefWindowProc. Destroy and WM_NCDESTROY clear the stored pointer, so no message
 * reaches the object afterwards.
 */
#include "ui/win32_window.h"

#include <windowsx.h>

#include <utility>

namespace ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"ZentoraLauncherWindow";

// The windowsx.h macros take signed 16-bit halves, so negative coordinates on a monitor left of or
// above the primary one stay negative.
POINT PointOf(LPARAM lParam) {
  return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

Window::~Window() {
  Destroy();
}

void Window::Destroy() {
  if (handle_) {
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);  // no message reaches the object from here on
    // The exchange nulls handle_ itself, because with the user data already cleared the
    // WM_NCDESTROY branch of Trampoline no longer runs.
    DestroyWindow(std::exchange(handle_, nullptr));
  }
}

bool Window::Create(DWORD exStyle, DWORD style, const wchar_t* caption, HWND parent,
                    const RECT& bounds) {
  // A function-local static registers the class once per process. A failed registration leaves 0,
  // and every later Create then returns false without trying again.
  static const ATOM kRegistered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Trampoline;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass);
  }();
  if (!kRegistered) return false;
  // The returned handle is not used. Trampoline stores handle_ while this call runs, when
  // WM_NCCREATE arrives.
  CreateWindowExW(exStyle, kClassName, caption, style, bounds.left, bounds.top,
                  bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                  GetModuleHandleW(nullptr), this);
  return handle_ != nullptr;
}

LRESULT CALLBACK Window::Trampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Any message that arrives before WM_NCCREATE finds user data 0 and goes straight to
  // DefWindowProc.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self) {
    // WM_NCDESTROY is the window's last message; it unlinks the object and still reaches
    // DefWindowProc.
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      self->handle_ = nullptr;
    } else if (const auto result = self->Dispatch(message, wParam, lParam)) {
      return *result;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::optional<LRESULT> Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      return OnHitTest(PointOf(lParam));
    case WM_MOVE:
      OnMoved();
      return 0;
    case WM_SIZE:
      OnSized(wParam);
      return 0;
    case WM_ACTIVATE:
      // Returns nullopt so that DefWindowProc still does its own activation handling.
      if (LOWORD(wParam) != WA_INACTIVE) OnRaised();
      return std::nullopt;
    case WM_EXITSIZEMOVE:
      OnRaised();
      return std::nullopt;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint validates the update region; without it the system would keep sending WM_PAINT.
      BeginPaint(handle_, &paint);
      OnPaint(paint.rcPaint);
      EndPaint(handle_, &paint);
      return 0;
    }
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_CLOSE:
      if (OnCloseRequest()) return 0;
      return std::nullopt;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      // WM_APP through 0xBFFF is the range of application-private messages.
      if (message >= WM_APP && message <= 0xBFFF) {
        OnPrivateMessage(message, wParam, lParam);
        return 0;
      }
      if (DispatchMouse(message, lParam)) return 0;
      return std::nullopt;
  }
}

bool Window::DispatchMouse(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      return true;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      OnMouseButton(message, PointOf(lParam));
      return true;
    default:
      return false;
  }
}

}  // namespace ui::win32
