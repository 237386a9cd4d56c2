#pragma once
// A form's layout as data: the client size and every component in layout order, read from the
// form's XML resource (resources/main_form.xml shows the format).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/text_painter.h"

namespace ui {

enum class ComponentClass { kImage, kLabel, kBar, kButton, kPanel };

struct ComponentLayout {
  ComponentClass kind = ComponentClass::kPanel;
  std::u16string name;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::int32_t tag = 0;
  bool visible = true;
  bool enabled = true;
  // Labels.
  std::u16string caption;
  FontSpec font;
  TextAlign align = TextAlign::kLeft;
  // Picture buttons: the shown picture and the four state pictures, as resource names (empty:
  // none). FramesCount and Interval as TImgBtn has them by default.
  std::u16string picture, over, down, up, disabled;
  std::uint32_t framesCount = 1;
  std::uint32_t interval = 1000;
  // Progress bars: maximum, peak offset and the three pictures' resource names.
  std::int64_t max = 100;
  std::int32_t peakOffsetX = 0;
  std::u16string background, bar, peak;
};

struct FormLayout {
  int width = 0;
  int height = 0;
  std::vector<ComponentLayout> components;

  // The component named `name`; throws platform::Exception when there is none.
  const ComponentLayout& Find(std::u16string_view name) const;
};

// Reads a layout. Throws platform::Exception naming the fault when the XML is malformed, a
// component's class is unknown or a number is not one.
FormLayout ParseFormLayout(std::span<const std::byte> xml);

}  // namespace ui
