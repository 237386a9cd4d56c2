#pragma once
// A window's icon for desktops that take it from the window (_NET_WM_ICON), from the program's
// icon file (platform/icon_file.h).
#include <cstddef>
#include <span>
#include <vector>

namespace ui {

// Every picture of the icon file that can be read, one after the other: its width, its height,
// then its pixels row by row from the top as 0xAARRGGBB (not premultiplied). Empty when none can.
std::vector<unsigned long> WindowIconCardinals(std::span<const std::byte> iconFile);

}  // namespace ui
