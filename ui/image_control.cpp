/*
 * Builds image and panel controls from layout entries; only the image draws, its picture at its
 * bounds shifted by the drawing origin.
 */
#include "ui/image_control.h"

namespace ui {
namespace {

skin::Rect BoundsOf(const ComponentLayout& layout) {
  // Width and height become right and bottom: left 10, width 50 gives right 60.
  return {layout.left, layout.top, layout.left + layout.width, layout.top + layout.height};
}

}  // namespace

TImage::TImage(const ComponentLayout& layout)
    : Control(ComponentClass::kImage, layout.name),
      bounds_(BoundsOf(layout)),
      visible_(layout.visible),
      tag_(layout.tag) {}

void TImage::Draw(skin::Surface& target, skin::Rect origin, TextPainter& /*text*/) const {
  picture_.Draw(target, Shifted(bounds_, origin));
}

void TImage::SetPicture(skin::PngImage picture) {
  picture_ = std::move(picture);
  // An empty picture keeps the laid-out size.
  if (!picture_.Empty()) {
    bounds_.right = bounds_.left + picture_.Width();
    bounds_.bottom = bounds_.top + picture_.Height();
  }
  Changed();
}

TPanel::TPanel(const ComponentLayout& layout)
    : Control(ComponentClass::kPanel, layout.name),
      bounds_(BoundsOf(layout)),
      visible_(layout.visible),
      tag_(layout.tag) {}

}  // namespace ui
