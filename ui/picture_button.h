#pragma once
// A picture button on a form (skin::TImgBtn), and the update run's Start or Full check button. The
// form's window runs its timer and repaints it. Window thread only.
#include "engine/ui_seam.h"
#include "skin/image_button.h"
#include "ui/control.h"
#include "ui/window_system.h"

namespace ui {

class PictureButton : public Control, public engine::Button, private skin::ButtonHost {
 public:
  // The button's timer runs as `timer` of `window`.
  PictureButton(const ComponentLayout& layout, WindowSystem& system, WindowId window,
                TimerId timer);
  ~PictureButton() override;

  skin::Rect Bounds() const override;
  bool Visible() const override { return button_.Visible(); }
  std::int32_t Tag() const override { return button_.Tag(); }
  void Draw(skin::Surface& target, skin::Rect origin, TextPainter& text) const override;

  void SetEnabled(bool enabled) override { button_.SetEnabled(enabled); }
  skin::TImgBtn& Button() { return button_; }
  const skin::TImgBtn& Button() const { return button_; }
  TimerId Timer() const { return timer_; }

 private:
  void Invalidate(const skin::TImgBtn& button) override;
  void StartTimer(skin::TImgBtn& button, std::uint32_t interval) override;
  void StopTimer(skin::TImgBtn& button) override;

  WindowSystem& system_;
  WindowId window_;
  TimerId timer_;
  skin::TImgBtn button_;
};

}  // namespace ui
