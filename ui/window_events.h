#pragma once
// What a window-system backend feeds back to the window logic, one object per top-level window.
// Every call comes on the window thread, from the backend's message loop (or a modal loop nested
// in it). What a backend is given may throw nothing: a form hands it a GuardedEvents.
#include "skin/geometry.h"
#include "ui/window_types.h"

namespace ui {

class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // The system asks what lies under the cursor, at `screen` in screen coordinates.
  virtual HitResult OnHitTest(Point screen) = 0;
  // The window has moved (by a drag or by MoveWindowTo).
  virtual void OnMoved() = 0;
  // Mouse input in client coordinates. OnMouseLeave comes once after the cursor has left the
  // client area (the backend tracks it, e.g. with TrackMouseEvent).
  virtual void OnMouseMove(Point client) = 0;
  virtual void OnMouseDown(MouseButton button, Point client) = 0;
  virtual void OnMouseUp(MouseButton button, Point client) = 0;
  virtual void OnMouseLeave() = 0;
  // A timer started with WindowSystem::StartTimer has fired.
  virtual void OnTimer(TimerId timer) = 0;
  // The area `dirty` (client coordinates) must be drawn again: the logic answers at once, inside
  // this call, with WindowSystem::Present for that area.
  virtual void OnPaint(const skin::Rect& dirty) = 0;
  // The user asks to close the window (Alt+F4, the taskbar's close). The logic decides; the window
  // closes only through WindowSystem::CloseMainWindow.
  virtual void OnCloseRequest() = 0;
};

}  // namespace ui
