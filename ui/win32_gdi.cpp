/*
 * Builds a DIB section whose rows run from the top, for callers that copy pixels into it row by
 * row; when GDI refuses, the returned struct keeps a null bitmap, null bits and zero sizes.
 */
#include <cassert>

#include "ui/win32_handles.h"

namespace ui::win32 {

TopDownDib CreateTopDownDib(int width, int height, int bitsPerPixel) {
  assert(bitsPerPixel == 24 || bitsPerPixel == 32);
  TopDownDib dib;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: rows from the top, as our surfaces hold them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dib.bitmap =
      GdiObject<HBITMAP>(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib.bitmap) return dib;
  dib.bits = static_cast<std::uint8_t*>(bits);
  dib.width = width;
  dib.height = height;
  // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits is 15 bytes, and (15 + 3) & ~3
  // gives 16.
  dib.stride = (width * bitsPerPixel / 8 + 3) & ~3;
  return dib;
}

}  // namespace ui::win32
