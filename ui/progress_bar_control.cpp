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

void ProgressBarControl::SetMax(std::int64_t max) {
  max_.store(max);
  bar_.SetMax(max);
}

}  // namespace ui
