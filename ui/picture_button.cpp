/*
 * Adapts a skin::TImgBtn to a form control: the constructor copies the layout into the button and
 * registers this object as its host, and the button then reports repaints and timer requests back
 * through the three host methods. They turn those into Changed and into the window system's timer
 * under this control's own window and timer id, which are members declared before the button so
 * they exist when it starts calling back.
 */
#include "ui/picture_button.h"

namespace ui {

PictureButton::PictureButton(const ComponentLayout& layout, WindowSystem& system, WindowId window,
                             TimerId timer)
    : Control(ComponentClass::kButton, layout.name),
      system_(system),
      window_(window),
      timer_(timer),
      button_(layout.name, this) {
  button_.SetBounds(layout.left, layout.top, layout.width, layout.height);
  button_.SetAutoSize(true);
  button_.SetTag(layout.tag);
  button_.SetVisible(layout.visible);
  button_.SetFramesCount(layout.framesCount);
  button_.SetInterval(layout.interval);
}

PictureButton::~PictureButton() = default;

skin::Rect PictureButton::Bounds() const {
  return {button_.Left(), button_.Top(), button_.Left() + button_.Width(),
          button_.Top() + button_.Height()};
}

void PictureButton::Draw(skin::Surface& target, skin::Rect origin, TextPainter& /*text*/) const {
  const skin::Picture& shown = button_.Shown();
  const skin::Rect place = Shifted(Bounds(), origin);
  // A PNG picture wins over a bitmap; a picture with neither leaves the target untouched.
  if (const skin::PngImage* png = shown.Png()) {
    png->Draw(target, place);
    return;
  }
  if (const skin::Surface* bitmap = shown.Bitmap()) CopySurface(*bitmap, target, place);
}

void PictureButton::Invalidate(const skin::TImgBtn& /*button*/) {
  Changed();
}

void PictureButton::StartTimer(skin::TImgBtn& /*button*/, std::uint32_t interval) {
  system_.StartTimer(window_, timer_, interval);
}

void PictureButton::StopTimer(skin::TImgBtn& /*button*/) {
  system_.StopTimer(window_, timer_);
}

}  // namespace ui
