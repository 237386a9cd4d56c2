#pragma once
// A picture progress bar on a form, and the update run's file or total bar. Position and maximum
// are set on the window thread; the maximum is also read from the run's thread.
#include <atomic>

#include "engine/ui_seam.h"
#include "skin/progress_bar.h"
#include "ui/control.h"

namespace ui {

class ProgressBarControl : public Control, public engine::ProgressBar {
 public:
  explicit ProgressBarControl(const ComponentLayout& layout);

  skin::Rect Bounds() const override;
  bool Visible() const override { return bar_.Visible(); }
  std::int32_t Tag() const override { return tag_; }
  void Draw(skin::Surface& target, skin::Rect origin, TextPainter& text) const override;

  void SetPosition(std::int64_t position) override;
  void SetMax(std::int64_t max) override;
  std::int64_t Position() const override { return position_; }
  std::int64_t Max() const override { return max_.load(); }

  skin::TALProgressBar& Bar() { return bar_; }

 private:
  skin::TALProgressBar bar_;
  std::int32_t tag_;
  std::int64_t position_ = 0;  // the bar's own lags behind while no pixel moves
  std::atomic<std::int64_t> max_;
};

}  // namespace ui
