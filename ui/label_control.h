#pragma once
// A label: a fixed box in which one line of text is drawn without a background. It is also the
// update run's status, download and speed label; the run writes its Tag and visibility from its
// own thread, everything else happens on the window thread.
#include <atomic>

#include "engine/ui_seam.h"
#include "ui/control.h"

namespace ui {

class TLabel : public Control, public engine::Label {
 public:
  explicit TLabel(const ComponentLayout& layout);

  skin::Rect Bounds() const override { return bounds_; }
  bool Visible() const override { return visible_.load(); }
  std::int32_t Tag() const override { return tag_.load(); }
  void Draw(skin::Surface& target, skin::Rect origin, TextPainter& text) const override;

  void SetCaption(std::u16string_view caption) override;
  const std::u16string& Caption() const { return caption_; }
  // Any thread: the repaint it needs is handed to the window thread through `ui`.
  void SetVisible(bool visible) override;
  void SetTag(std::int32_t tag) override { tag_.store(tag); }
  const FontSpec& Font() const { return font_; }
  void SetFontFace(std::u16string_view face);
  TextAlign Align() const { return align_; }

  // Where visibility changes made on other threads send their repaint; null: repaint at once.
  void SetUiThread(engine::UiThread* ui) { ui_ = ui; }

 private:
  skin::Rect bounds_;
  std::atomic<bool> visible_;
  std::atomic<std::int32_t> tag_;
  std::u16string caption_;
  FontSpec font_;
  TextAlign align_;
  engine::UiThread* ui_ = nullptr;
};

}  // namespace ui
