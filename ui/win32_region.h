#pragma once
// A pixel region as the system's region handle. Included only by win32_* sources.
#include "ui/pixel_region.h"
#include "ui/win32_handles.h"

namespace ui::win32 {

// One rectangle per row run, handed to ExtCreateRegion in one call (a CombineRgn per pixel would
// cost a region operation for each of thousands of pixels). Null when GDI refuses.
GdiObject<HRGN> CreateRegion(const PixelRegion& region);

}  // namespace ui::win32
