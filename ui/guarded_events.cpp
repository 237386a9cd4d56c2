/*
 * Wraps another WindowEvents: each override forwards to the same handler of `handlers` inside
 * Guard, which catches std::exception and shows it in a box captioned with `title`, so the call
 * returns normally to the window system.
 */
#include "ui/guarded_events.h"

#include <exception>
#include <utility>

#include "ui/exception_box.h"

namespace ui {

GuardedEvents::GuardedEvents(WindowEvents& handlers, std::u16string title)
    : handlers_(handlers), title_(std::move(title)) {}

// Only the program's exceptions are caught, as around a creation handler; the null window system's
// ProcessExit, which stands for the process ending, passes.
template <typename Handler>
void GuardedEvents::Guard(const Handler& handler) {
  try {
    handler();
  } catch (const std::exception&) {
    // The event then returns as if the handler had finished; whatever the handler did before
    // throwing stays done.
    ShowCurrentException(title_);
  }
}

HitResult GuardedEvents::OnHitTest(Point screen) {
  // Stays kDefault when the handler throws before assigning, so a failed hit test answers with the
  // system's default handling.
  HitResult result = HitResult::kDefault;
  Guard([&] { result = handlers_.OnHitTest(screen); });
  return result;
}

void GuardedEvents::OnMoved() {
  Guard([this] { handlers_.OnMoved(); });
}

void GuardedEvents::OnMouseMove(Point client) {
  Guard([&] { handlers_.OnMouseMove(client); });
}

void GuardedEvents::OnMouseDown(MouseButton button, Point client) {
  Guard([&] { handlers_.OnMouseDown(button, client); });
}

void GuardedEvents::OnMouseUp(MouseButton button, Point client) {
  Guard([&] { handlers_.OnMouseUp(button, client); });
}

void GuardedEvents::OnMouseLeave() {
  Guard([this] { handlers_.OnMouseLeave(); });
}

void GuardedEvents::OnTimer(TimerId timer) {
  Guard([&] { handlers_.OnTimer(timer); });
}

void GuardedEvents::OnPaint(const skin::Rect& dirty) {
  Guard([&] { handlers_.OnPaint(dirty); });
}

void GuardedEvents::OnCloseRequest() {
  Guard([this] { handlers_.OnCloseRequest(); });
}

}  // namespace ui
