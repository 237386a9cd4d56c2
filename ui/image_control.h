#pragma once
// An image control: shows its picture at its top-left corner, blended by the picture's alpha over
// what lies below, and takes the picture's size. Window thread only.
#include "skin/png_image.h"
#include "ui/control.h"

namespace ui {

class TImage : public Control {
 public:
  explicit TImage(const ComponentLayout& layout);

  skin::Rect Bounds() const override { return bounds_; }
  bool Visible() const override { return visible_; }
  std::int32_t Tag() const override { return tag_; }
  void Draw(skin::Surface& target, skin::Rect origin, TextPainter& text) const override;

  // Keeps its own picture: a caller that is done with its own moves it in.
  void SetPicture(skin::PngImage picture);
  const skin::PngImage& Picture() const { return picture_; }

 private:
  skin::Rect bounds_;
  bool visible_;
  std::int32_t tag_;
  skin::PngImage picture_;
};

// A panel: a placeholder with bounds and nothing drawn (the launcher's is hidden and marks where
// the news browser sits).
class TPanel : public Control {
 public:
  explicit TPanel(const ComponentLayout& layout);

  skin::Rect Bounds() const override { return bounds_; }
  bool Visible() const override { return visible_; }
  std::int32_t Tag() const override { return tag_; }
  void Draw(skin::Surface& /*target*/, skin::Rect /*origin*/,
            TextPainter& /*text*/) const override {}

 private:
  skin::Rect bounds_;
  bool visible_;
  std::int32_t tag_;
};

}  // namespace ui
