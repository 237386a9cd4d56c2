#pragma once
// Whether a path from the server may be written below the game folder.
#include <string_view>

namespace engine {

// False for a path that could reach outside the game folder or a device when the (elevated)
// launcher writes it: absolute or rooted paths, drive letters and any other ":", device names (CON,
// NUL, COM1, ...) as a component, and components made of dots that climb up (".."). Both separators
// count.
bool IsSafeRelativePath(std::u16string_view path);

}  // namespace engine
