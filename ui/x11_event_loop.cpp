// The X11 window system's message loop: X events, timers and the wake of the UI thread, all on
// the window thread.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/perf_counter.h"
#include "ui/x11_window_system.h"

namespace ui::x11 {

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(platform::PerformanceCounter() /
                                    (platform::PerformanceFrequency() / 1000));
}

namespace {

std::optional<MouseButton> ButtonOf(unsigned button) {
  switch (button) {
    case Button1:
      return MouseButton::kLeft;
    case Button2:
      return MouseButton::kMiddle;
    case Button3:
      return MouseButton::kRight;
    default:
      return std::nullopt;  // wheel steps
  }
}

bool IsInput(int type) {
  return type == ButtonPress || type == ButtonRelease || type == MotionNotify || type == KeyPress;
}

}  // namespace

WakePipe::WakePipe() {
  if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
}

WakePipe::~WakePipe() {
  for (const int fd : fds_) {
    if (fd >= 0) close(fd);
  }
}

void WakePipe::Wake() {
  // Wakes that come while one is pending are merged into it.
  if (pending_.exchange(true)) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(fds_[1], &byte, 1);
}

bool WakePipe::Drain() {
  char bytes[64];
  while (read(fds_[0], bytes, sizeof bytes) > 0) {
  }
  // Cleared before draining the queue: work queued from here on writes a new byte.
  return pending_.exchange(false);
}

void X11WindowSystem::SetWakeHandler(std::function<void()> drain) {
  drain_ = std::move(drain);
}

void X11WindowSystem::Wake() {
  wake_.Wake();
}

void X11WindowSystem::HandleWake() {
  if (wake_.Drain() && drain_) drain_();
  OpenRequestedBoxes();
}

void X11WindowSystem::StartTimer(WindowId window, TimerId timer, std::uint32_t interval) {
  if (LayerWindow* layer = Find(window)) layer->Timers()[timer] = {interval, NowMs() + interval};
}

void X11WindowSystem::StopTimer(WindowId window, TimerId timer) {
  if (LayerWindow* layer = Find(window)) layer->Timers().erase(timer);
}

void X11WindowSystem::FireTimers() {
  const std::uint64_t now = NowMs();
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    std::vector<TimerId> due;
    if (!windows_[i]) continue;
    for (auto& [id, timer] : windows_[i]->Timers()) {
      if (timer.due > now) continue;
      timer.due = now + timer.interval;
      due.push_back(id);
    }
    // A handler may stop timers or destroy its window: look the window up for each one.
    for (const TimerId id : due) {
      if (windows_[i] && windows_[i]->Timers().contains(id)) windows_[i]->Events().OnTimer(id);
    }
  }
}

// Sleeps until the X connection or the wake pipe has input or the next timer is due.
void X11WindowSystem::WaitForInput() {
  std::uint64_t next = UINT64_MAX;
  for (const auto& layer : windows_) {
    if (!layer) continue;
    for (const auto& [id, timer] : layer->Timers()) next = std::min(next, timer.due);
  }
  const std::uint64_t now = NowMs();
  const int timeout = next == UINT64_MAX ? -1 : static_cast<int>(next > now ? next - now : 0);
  pollfd watched[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_.ReadEnd(), POLLIN, 0}};
  poll(watched, 2, timeout);
}

// The form asks for paints at most once a frame (ui/frame_pacer), so what is pending is painted in
// the same round of the loop. The taskbar's icon comes after the first round's paints.
void X11WindowSystem::PaintLayers() {
  for (const auto& layer : windows_) {
    if (layer && layer->HasPending()) layer->PaintPending();
  }
  for (const auto& layer : windows_) {
    if (layer) layer->SetIconOnce();
  }
}

void X11WindowSystem::RunMessageLoop() {
  running_ = true;
  Pump([this] { return !running_; });
  // No window shows another thread's box from here on; its thread goes on as after OK.
  CloseBoxesOfOtherThreads();
}

void X11WindowSystem::Pump(const std::function<bool()>& done) {
  while (!done()) {
    while (!done() && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Dispatch(event);
    }
    CloseAnsweredBoxes();
    if (!done()) HandleWake();
    if (!done()) FireTimers();
    if (!done()) PaintLayers();
    if (!done() && XPending(display_) == 0) WaitForInput();
  }
}

void X11WindowSystem::Dispatch(XEvent& event) {
  if (MessageDialog* dialog = DialogOf(event.xany.window)) {
    dialog->Handle(event);
    return;
  }
  // While a box is up the layers take no input, as a modal box's owner does not.
  if (!dialogs_.empty() && IsInput(event.type)) return;
  const WindowId id = IdOf(event.xany.window);
  LayerWindow* layer = Find(id);
  if (!layer) return;
  switch (event.type) {
    case Expose:
      layer->Redraw({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                     event.xexpose.y + event.xexpose.height});
      break;
    case ButtonPress:
    case ButtonRelease:
      OnButton(id, event.xbutton, event.type == ButtonPress);
      break;
    case MotionNotify:
      OnMotion(id, event.xmotion);
      break;
    case LeaveNotify:
      if (event.xcrossing.detail != NotifyInferior && !drag_) layer->Events().OnMouseLeave();
      break;
    case ClientMessage:
      OnClientMessage(id, event.xclient);
      break;
    default:
      break;
  }
}

void X11WindowSystem::OnButton(WindowId id, const XButtonEvent& event, bool pressed) {
  const std::optional<MouseButton> button = ButtonOf(event.button);
  WindowEvents& events = Find(id)->Events();
  if (!button) return;
  if (!pressed) {
    const bool dragged = drag_.has_value();
    drag_.reset();
    if (!dragged) events.OnMouseUp(*button, {event.x, event.y});
    return;
  }
  const HitResult hit = events.OnHitTest({event.x_root, event.y_root});
  if (hit == HitResult::kNowhere) return;
  if (hit == HitResult::kCaption && *button == MouseButton::kLeft) {
    // The caption drags the window; the logic's OnMoved keeps the other layer with it.
    const std::optional<ScreenRect> rect = WindowRect(id);
    if (rect) drag_ = Drag{id, {event.x_root, event.y_root}, {rect->left, rect->top}};
    return;
  }
  events.OnMouseDown(*button, {event.x, event.y});
}

void X11WindowSystem::OnMotion(WindowId id, const XMotionEvent& event) {
  if (!drag_) {
    Find(id)->Events().OnMouseMove({event.x, event.y});
    return;
  }
  // Only the latest position of a burst matters for a drag.
  XEvent latest{};
  latest.xmotion = event;
  while (XCheckTypedWindowEvent(display_, event.window, MotionNotify, &latest)) {
  }
  LayerWindow* dragged = Find(drag_->window);
  if (!dragged) return;
  XMoveWindow(display_, dragged->Handle(),
              drag_->origin.x + latest.xmotion.x_root - drag_->pointer.x,
              drag_->origin.y + latest.xmotion.y_root - drag_->pointer.y);
  XFlush(display_);
  dragged->Events().OnMoved();
}

void X11WindowSystem::OnClientMessage(WindowId id, const XClientMessageEvent& event) {
  const Atom close = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  if (event.format == 32 && static_cast<Atom>(event.data.l[0]) == close) {
    Find(id)->Events().OnCloseRequest();
  }
}

}  // namespace ui::x11
