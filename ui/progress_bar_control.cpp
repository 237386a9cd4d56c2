#include "ui/progress_bar_control.h"

namespace ui {

ProgressBarControl::ProgressBarControl(const ComponentLayout& layout)
    : Control(ComponentClass::kBar, layout.name), tag_(layout.tag), max_(layout.max) {
  bar_.SetBounds(layout.left, layout.top, layout.width, layout.height);
  bar_.SetVisible(layout.visible);
  bar_.SetEnabled(layout.enabled);
  bar_.SetMax(layout.max);
  bar_.SetPeakX(layout.peakOffsetX);
  // Every paint of the bar asks the form for its area; the form draws the bar's buffer.
  bar_.SetPaintSink([this](const skin::Surface&) { Changed(); });
}

skin::Rect ProgressBarControl::Bounds() const {
  return {bar_.Left(), bar_.Top(), bar_.Left() + bar_.Width(), bar_.Top() + bar_.Height()};
}

void ProgressBarControl::Draw(skin::Surface& target, skin::Rect origin,
                              TextPainter& /*text*/) const {
  CopySurface(bar_.Buffer(), target, Shifted(Bounds(), origin));
}

void ProgressBarControl::SetPosition(std::int64_t position) {
  position_ = position;
  // The run moves the bars at every block it receives; most steps move no pixel and cost no paint.
  if (!bar_.LooksTheSameAt(position)) bar_.SetPosition(position);
}

void ProgressBarControl::SetMax(std::int64_t max) {
  max_.store(max);
  // The new maximum is drawn at the position the bar was last given.
  if (bar_.Position() != position_) bar_.SetPosition(position_);
  bar_.SetMax(max);
}

}  // namespace ui
