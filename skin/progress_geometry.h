#pragma once
// The integer geometry of the picture progress bar: how much of it is filled and where the peak
// rides. Pure functions, so that every rule can be checked on its own.
#include <cstdint>

#include "skin/geometry.h"

namespace skin {

enum class TProgressDirection {
  pdLeftToRight = 0,
  pdRightToLeft = 1,
  pdBottomToTop = 2,
  pdTopToBottom = 3
};

// The filled length L for Position > Min and Max > Min along an extent of `extent` pixels:
// (position - min) * extent / (max - min), truncated, and no more than `extent`. Exact for every
// 64-bit value: the product is formed in 128 bits, where plain 64-bit arithmetic would overflow.
std::int32_t FilledLength(std::int64_t position, std::int64_t min, std::int64_t max,
                          std::int32_t extent);

// The part of a width x height bar that shows the bar picture at filled length `length`.
Rect FilledRect(TProgressDirection direction, std::int32_t width, std::int32_t height,
                std::int32_t length);

struct PeakPlacement {
  std::int32_t width;  // of the peak picture
  std::int32_t height;
  std::int32_t offsetX;  // PeakOffsetX, PeakOffsetY
  std::int32_t offsetY;
};

// The rectangle the peak is drawn into: centred on the moving edge and across the bar, then moved
// by the offsets; both halves of the picture's size are truncated toward zero.
Rect PeakRect(TProgressDirection direction, std::int32_t width, std::int32_t height,
              std::int32_t length, const PeakPlacement& peak);

}  // namespace skin
