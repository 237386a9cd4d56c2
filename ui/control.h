#pragma once
// What the form needs of each of its components: place, visibility, Tag, and drawing itself into
// the form's paint. Windowless: a component draws into the form's surface.
#include <cstdint>
#include <functional>
#include <string>

#include "skin/geometry.h"
#include "skin/surface.h"
#include "ui/form_layout.h"
#include "ui/text_painter.h"

namespace ui {

class Control {
 public:
  Control(ComponentClass kind, std::u16string name) : kind_(kind), name_(std::move(name)) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ComponentClass Kind() const { return kind_; }
  const std::u16string& Name() const { return name_; }
  virtual skin::Rect Bounds() const = 0;
  virtual bool Visible() const = 0;
  virtual std::int32_t Tag() const = 0;
  // Draws the control into `target`, whose pixel (0, 0) is the form's pixel `origin`.
  virtual void Draw(skin::Surface& target, skin::Rect origin, TextPainter& text) const = 0;

  // Set by the form: asks for the control's area to be painted again (window thread).
  void SetOnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

 protected:
  void Changed() const {
    if (changed_) changed_();
  }

 private:
  ComponentClass kind_;
  std::u16string name_;
  std::function<void()> changed_;
};

// The rectangle `bounds` of the form as it lies in a target whose (0, 0) is the form's `origin`.
inline skin::Rect Shifted(const skin::Rect& bounds, const skin::Rect& origin) {
  return {bounds.left - origin.left, bounds.top - origin.top, bounds.right - origin.left,
          bounds.bottom - origin.top};
}

// Copies `source` into `target` with its top-left corner at `place`'s, clipped to both.
void CopySurface(const skin::Surface& source, skin::Surface& target, const skin::Rect& place);

}  // namespace ui
