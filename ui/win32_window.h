#pragma once
// One base class for every window of the Win32 backend: a single window procedure (the trampoline)
// finds the object of the window and calls its virtual handlers, so no window grows its own
// message switch. Included only by win32_* sources.
#include <windows.h>

#include <optional>

namespace ui::win32 {

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND Handle() const { return handle_; }
  // Destroys the window now (the object stays); no message reaches the object afterwards.
  void Destroy();

 protected:
  // Creates the window of this object; false when the system refuses.
  bool Create(DWORD exStyle, DWORD style, const wchar_t* caption, HWND parent, const RECT& bounds);

  // Each handler returns the message's result, or nothing to leave it to DefWindowProc.
  virtual std::optional<LRESULT> OnHitTest(POINT /*screen*/) { return std::nullopt; }
  virtual void OnMoved() {}
  // WM_SIZE: SIZE_MINIMIZED, SIZE_RESTORED ...
  virtual void OnSized(WPARAM /*type*/) {}
  // The window has been activated (WM_ACTIVATE), or a drag of it has ended (WM_EXITSIZEMOVE);
  // DefWindowProc handles both as well.
  virtual void OnRaised() {}
  virtual void OnPaint(const RECT& /*dirty*/) {}
  virtual void OnMouseMove(POINT /*client*/) {}
  virtual void OnMouseButton(UINT /*message*/, POINT /*client*/) {}
  virtual void OnMouseLeave() {}
  virtual void OnTimer(UINT_PTR /*timer*/) {}
  // The user asks to close the window; DefWindowProc (which destroys it) runs only on false.
  virtual bool OnCloseRequest() { return false; }
  virtual void OnDestroy() {}
  // Messages from WM_APP on, posted by the backend to itself.
  virtual void OnPrivateMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {}

 private:
  static LRESULT CALLBACK Trampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  bool DispatchMouse(UINT message, LPARAM lParam);

  HWND handle_ = nullptr;
};

}  // namespace ui::win32
