#pragma once
// Whether the system's own font machinery takes a font file: FreeType on Linux, GDI on Windows.
#include <cstddef>
#include <span>

namespace tools::brand {

bool FontLoads(std::span<const std::byte> font);

}  // namespace tools::brand
