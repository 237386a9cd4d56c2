#include "ui/frame_pacer.h"

#include <utility>

#include "ui/window_system.h"

namespace ui {

FramePacer::FramePacer(WindowSystem& system, WindowId window, TimerId timer, Clock clock)
    : system_(system), window_(window), timer_(timer), clock_(std::move(clock)) {}

void FramePacer::Changed(const skin::Rect& area) {
  gathered_ = gathered_.Union(area);
  // Asked or waiting: the coming paint takes the area with it.
  if (state_ != State::kIdle) return;
  const std::uint32_t since = clock_() - lastPaint_;  // wraps with the tick count
  if (!paintedOnce_ || since >= kFrameMs) {
    Ask();
    return;
  }
  system_.StartTimer(window_, timer_, kFrameMs - since);
  state_ = State::kWaiting;
}

void FramePacer::OnTimer() {
  system_.StopTimer(window_, timer_);
  state_ = State::kIdle;
  // A paint in between (the system's own) may have taken everything already.
  if (!gathered_.Empty()) Ask();
}

void FramePacer::Ask() {
  system_.Invalidate(window_, gathered_);
  state_ = State::kAsked;
}

skin::Rect FramePacer::BeginPaint(const skin::Rect& dirty) {
  const skin::Rect area = dirty.Union(gathered_);
  gathered_ = {};
  paintedOnce_ = true;
  lastPaint_ = clock_();
  if (state_ == State::kAsked) state_ = State::kIdle;
  return area;
}

void FramePacer::Stop() {
  if (state_ == State::kWaiting) system_.StopTimer(window_, timer_);
  state_ = State::kIdle;
}

}  // namespace ui
