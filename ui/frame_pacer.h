#pragma once
// Paces a window's paints: areas that change are gathered and the window system is asked to paint
// them at most once per frame. An update run changes the bars and labels at every block it
// receives, and a paint per change would spend the window thread (and, under Wine, the X server)
// on pictures nobody can see. Window thread only.
#include <cstdint>
#include <functional>

#include "platform/perf_counter.h"
#include "skin/geometry.h"
#include "ui/window_types.h"

namespace ui {

class WindowSystem;

class FramePacer {
 public:
  // The shortest time between two paints, in milliseconds (about 33 frames a second).
  static constexpr std::uint32_t kFrameMs = 30;

  // Milliseconds that wrap at 2^32: the system's tick count, or a test's own clock.
  using Clock = std::function<std::uint32_t()>;

  // `timer` is the window's timer that the pacer may use for itself.
  FramePacer(WindowSystem& system, WindowId window, TimerId timer,
             Clock clock = platform::TickCount);

  TimerId Timer() const { return timer_; }
  // An area has changed: asks for a paint now when the last one is a frame old, else when the
  // frame has passed.
  void Changed(const skin::Rect& area);
  // On the pacer's timer: asks for the gathered area to be painted.
  void OnTimer();
  // A paint of `dirty` begins: returns the area to paint, `dirty` with everything gathered.
  skin::Rect BeginPaint(const skin::Rect& dirty);
  // Stops the timer (the window is going).
  void Stop();

 private:
  enum class State { kIdle, kAsked, kWaiting };

  void Ask();

  WindowSystem& system_;
  WindowId window_;
  TimerId timer_;
  Clock clock_;
  State state_ = State::kIdle;
  skin::Rect gathered_;
  bool paintedOnce_ = false;
  std::uint32_t lastPaint_ = 0;
};

}  // namespace ui
