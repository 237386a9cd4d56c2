#pragma once
// Frame strips of animated buttons: a picture of N frames stacked from the top, the first stored as
// it is shown, each later one as the XOR of its colour bytes with the frame before (so a pixel that
// does not change is stored as zero bytes). Every frame keeps the alpha of the first.
#include <cstdint>
#include <vector>

#include "skin/png_image.h"

namespace skin {

// Cuts `strip`, which must be `width` wide and `count` x `height` high (count >= 1), into its
// frames of width x height, in order.
std::vector<PngImage> CutFrameStrip(const PngImage& strip, int width, int height,
                                    std::uint32_t count);

// The strip of `frames`, which must be non-empty and of one size and one pixel format. The alpha of
// the bands after the first is ignored by the cutter and written as 255.
PngImage MakeFrameStrip(const std::vector<PngImage>& frames);

}  // namespace skin
