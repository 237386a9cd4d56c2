/*
 * Turns a PixelRegion into a GDI region by giving each row run a rectangle one pixel high and
 * passing all of them, with their bounding box, to ExtCreateRegion in one buffer.
 */
#include "ui/win32_region.h"

#include <cstring>
#include <vector>

namespace ui::win32 {

GdiObject<HRGN> CreateRegion(const PixelRegion& region) {
  const std::vector<RegionRun> runs = region.Runs();
  std::vector<RECT> rects;
  rects.reserve(runs.size());
  // The bound starts inverted (left at the width, right at 0), so the first run sets it; runs 3–7
  // on row 2 and 1–4 on row 5 give {1, 2, 7, 6}.
  RECT bound{region.Width(), region.Height(), 0, 0};
  for (const RegionRun& run : runs) {
    rects.push_back({run.left, run.y, run.right, run.y + 1});
    bound = {std::min(bound.left, static_cast<LONG>(run.left)),
             std::min(bound.top, static_cast<LONG>(run.y)),
             std::max(bound.right, static_cast<LONG>(run.right)),
             std::max(bound.bottom, static_cast<LONG>(run.y + 1))};
  }
  // No runs gives an empty region rather than a null handle.
  if (rects.empty()) return GdiObject<HRGN>(CreateRectRgn(0, 0, 0, 0));
  const std::size_t rectBytes = rects.size() * sizeof(RECT);
  // RGNDATA is its header followed directly by the rectangles, so both share one buffer.
  std::vector<std::byte> data(sizeof(RGNDATAHEADER) + rectBytes);
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  header->dwSize = sizeof(RGNDATAHEADER);
  header->iType = RDH_RECTANGLES;
  header->nCount = static_cast<DWORD>(rects.size());
  header->nRgnSize = static_cast<DWORD>(rectBytes);
  header->rcBound = bound;
  std::memcpy(data.data() + sizeof(RGNDATAHEADER), rects.data(), rectBytes);
  return GdiObject<HRGN>(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                         reinterpret_cast<const RGNDATA*>(data.data())));
}

}  // namespace ui::win32
