#pragma once
// One top-level layer window of the launcher: it hands its messages to the portable window logic
// (WindowEvents) and keeps the back buffer that Present copies to the screen. Included only by
// win32_* sources.
#include <optional>
#include <string>

#include "skin/surface.h"
#include "ui/alpha_bitmap.h"
#include "ui/pixel_region.h"
#include "ui/win32_handles.h"
#include "ui/win32_window.h"
#include "ui/window_events.h"

namespace ui::win32 {

class LayerWindow : public Window {
 public:
  explicit LayerWindow(WindowEvents& events) : events_(events) {}

  // A borderless popup with the client size given, centred on the screen, hidden. The main window
  // (no owner) has the taskbar button and ends the message loop when it is destroyed.
  bool Open(int width, int height, const std::u16string& caption, HWND owner);
  // Per-pixel alpha through UpdateLayeredWindow; the window takes the bitmap's size.
  void SetAlphaBitmap(const AlphaBitmap& bitmap);
  void EnableWhiteColourKey();
  // The window's region; a hidden window gets it when it is shown.
  void SetRegion(const PixelRegion& region);
  void Show();
  // Copies `dirty` of `surface` to the window now; nothing once the window has its alpha bitmap.
  void Present(const skin::Surface& surface, const skin::Rect& dirty);

 private:
  std::optional<LRESULT> OnHitTest(POINT screen) override;
  void OnMoved() override { events_.OnMoved(); }
  void OnSized(WPARAM type) override;
  void OnRaised() override;
  void OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(const RECT& dirty) override;
  void OnMouseMove(POINT client) override;
  void OnMouseButton(UINT message, POINT client) override;
  void OnMouseLeave() override;
  void OnTimer(UINT_PTR timer) override;
  bool OnCloseRequest() override;
  void OnDestroy() override;
  void AddExtendedStyle(LONG_PTR style);
  void ApplyRegion(const PixelRegion& region);

  WindowEvents& events_;
  bool isMain_ = false;
  bool trackingLeave_ = false;
  bool hasAlphaBitmap_ = false;  // the system keeps the picture: no painting from then on
  TopDownDib backBuffer_;
  std::optional<PixelRegion> pendingRegion_;
};

}  // namespace ui::win32
