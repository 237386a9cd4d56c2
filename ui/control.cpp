/*
 * Copies a 24-bit surface into another at a given place, one clipped row at a time.
 */
#include "ui/control.h"

#include <algorithm>

namespace ui {

void CopySurface(const skin::Surface& source, skin::Surface& target, const skin::Rect& place) {
  const skin::Rect sized{place.left, place.top, place.left + source.Width(),
                         place.top + source.Height()};
  // The copy is limited to the source's size, the place and the target; e.g. place.left 10 and
  // area.left 12 start each source row at byte (12 - 10) * 3 = 6.
  const skin::Rect area = sized.Intersect(place).Intersect(target.Bounds());
  if (area.Empty()) return;
  const auto bytes = static_cast<std::size_t>(area.Width()) * 3;
  for (auto y = area.top; y < area.bottom; ++y) {
    const auto from = source.Row(static_cast<int>(y - place.top))
                          .subspan(static_cast<std::size_t>(area.left - place.left) * 3, bytes);
    const auto to =
        target.Row(static_cast<int>(y)).subspan(static_cast<std::size_t>(area.left) * 3, bytes);
    std::copy(from.begin(), from.end(), to.begin());
  }
}

}  // namespace ui
