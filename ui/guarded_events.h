#pragma once
// A form's events as the window system delivers them. The system calls them from its own frames (a
// window procedure, the X11 event loop), which no exception may cross: each handler runs in a guard
// that shows an exception leaving it in the standard exception box, and the program goes on, as it
// does after a failed creation handler.
#include <string>

#include "ui/window_events.h"

namespace ui {

class GuardedEvents : public WindowEvents {
 public:
  // `handlers` must outlive the guard; `title` is the caption of its boxes.
  GuardedEvents(WindowEvents& handlers, std::u16string title);

  // The window's own events.
  void OnPaint(const skin::Rect& dirty) override;
  void OnTimer(TimerId timer) override;
  void OnMoved() override;
  void OnCloseRequest() override;
  // The user's: a hit test that failed answers with the system's default handling.
  HitResult OnHitTest(Point screen) override;
  void OnMouseMove(Point client) override;
  void OnMouseDown(MouseButton button, Point client) override;
  void OnMouseUp(MouseButton button, Point client) override;
  void OnMouseLeave() override;

 private:
  template <typename Handler>
  void Guard(const Handler& handler);

  WindowEvents& handlers_;
  std::u16string title_;
};

}  // namespace ui
