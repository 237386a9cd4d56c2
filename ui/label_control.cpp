/*
 * Builds a label from its layout entry and repaints only on real changes: each setter compares
 * first and calls Changed just when the value differs.
 */
#include "ui/label_control.h"

namespace ui {

TLabel::TLabel(const ComponentLayout& layout)
    : Control(ComponentClass::kLabel, layout.name),
      bounds_{layout.left, layout.top, layout.left + layout.width, layout.top + layout.height},
      visible_(layout.visible),
      tag_(layout.tag),
      caption_(layout.caption),
      font_(layout.font),
      align_(layout.align) {}

void TLabel::Draw(skin::Surface& target, skin::Rect origin, TextPainter& text) const {
  if (caption_.empty()) return;
  text.DrawText(target, Shifted(bounds_, origin), target.Bounds(), caption_, font_, align_);
}

void TLabel::SetCaption(std::u16string_view caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Changed();
}

void TLabel::SetVisible(bool visible) {
  // exchange returns the old value atomically; equal means nothing changed, and of two calls
  // setting the same value only the first repaints.
  if (visible_.exchange(visible) == visible) return;
  if (ui_) {
    ui_->Queue([this] { Changed(); });
  } else {
    Changed();
  }
}

void TLabel::SetFontFace(std::u16string_view face) {
  if (font_.face == face) return;
  font_.face = face;
  Changed();
}

}  // namespace ui
