/*
 * Integer rules for the progress bar. They give the filled length from position, min and max; the
 * part of the bar that length reveals in each of the four directions; and the peak's rectangle,
 * centred on the moving edge.
 */
#include "skin/progress_geometry.h"

#include <cassert>

namespace skin {
namespace {

__extension__ using Unsigned128 = unsigned __int128;

// Signed division by two that truncates toward zero, as the bar's rules are written.
std::int64_t Half(std::int64_t value) {
  return value / 2;
}

}  // namespace

std::int32_t FilledLength(std::int64_t position, std::int64_t min, std::int64_t max,
                          std::int32_t extent) {
  assert(position > min && max > min && extent >= 0);
  // Both differences are positive and fit in 64 unsigned bits even when the signed ones would not.
  const std::uint64_t done = static_cast<std::uint64_t>(position) - static_cast<std::uint64_t>(min);
  const std::uint64_t range = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
  // A position at or past max gives the full extent. Below max, done < range keeps the quotient
  // under extent, so the cast is exact. For example, position 30 in 0..100 over 200 pixels gives
  // 60.
  if (done >= range) return extent;
  return static_cast<std::int32_t>(Unsigned128{done} * static_cast<std::uint32_t>(extent) / range);
}

Rect FilledRect(TProgressDirection direction, std::int32_t width, std::int32_t height,
                std::int32_t length) {
  switch (direction) {
    case TProgressDirection::pdLeftToRight:
      return {0, 0, length, height};
    case TProgressDirection::pdRightToLeft:
      return {width - length, 0, width, height};
    case TProgressDirection::pdTopToBottom:
      return {0, 0, width, length};
    case TProgressDirection::pdBottomToTop:
      return {0, height - length, width, height};
  }
  return {};
}

Rect PeakRect(TProgressDirection direction, std::int32_t width, std::int32_t height,
              std::int32_t length, const PeakPlacement& peak) {
  const std::int64_t w = width;
  const std::int64_t h = height;
  const std::int64_t pw = peak.width;
  const std::int64_t ph = peak.height;
  const std::int64_t px = peak.offsetX;
  const std::int64_t py = peak.offsetY;
  switch (direction) {
    case TProgressDirection::pdLeftToRight:
    case TProgressDirection::pdRightToLeft: {
      const std::int64_t edge =
          direction == TProgressDirection::pdLeftToRight ? length : w - length;
      // For example, left to right with width 200, height 20, length 60, a 9 x 30 peak and no
      // offsets: edge 60 gives the rectangle 56..64 across and -5..25 down.
      return {edge - Half(pw) + px, Half(h - ph) + py, edge + Half(pw) + px, Half(ph + h) + py};
    }
    case TProgressDirection::pdTopToBottom:
    case TProgressDirection::pdBottomToTop: {
      const std::int64_t edge =
          direction == TProgressDirection::pdTopToBottom ? length : h - length;
      return {Half(w - pw) + px, edge - Half(ph) + py, Half(pw + w) + px, edge + Half(ph) + py};
    }
  }
  return {};
}

}  // namespace skin
