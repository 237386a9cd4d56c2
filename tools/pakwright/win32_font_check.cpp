/*
 * Checks whether Windows can load the font bytes. It adds them as a private in-memory font and
 * removes them at once, and succeeds only when at least one font was installed.
 */
#include <windows.h>

#include "tools/pakwright/font_check.h"

namespace tools::brand {

bool FontLoads(std::span<const std::byte> font) {
  DWORD installed = 0;
  const HANDLE handle = AddFontMemResourceEx(const_cast<std::byte*>(font.data()),
                                             static_cast<DWORD>(font.size()), nullptr, &installed);
  if (handle == nullptr) return false;
  RemoveFontMemResourceEx(handle);
  return installed > 0;
}

}  // namespace tools::brand
