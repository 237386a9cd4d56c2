#pragma once
// The ids of the launcher's image pack: the resource that holds it and the pictures the window
// takes from it. The skin generator draws those pictures, pakwright brands a pack in, and the
// window reads them.
#include <cstdint>

namespace skin {

// The pack is this RCDATA resource of the launcher.
inline constexpr std::uint16_t kImagePackResource = 1;

// The window's picture (per-pixel alpha; its size is the window's).
inline constexpr std::int32_t kWindowPicture = -1;

// Each language has a base (0 for the first, 100 for the second): its pictures lie at the base
// plus the offsets below, and its texts of the string table at the base plus their TextId.
inline constexpr std::int32_t kLanguageStride = 100;

// From a language's base: the full check button's pictures and the Start button's, three each.
inline constexpr std::int32_t kFullCheckPictures = 50;
inline constexpr std::int32_t kStartPictures = 53;
// From a button's first picture: disabled, up and pressed, hover.
inline constexpr std::int32_t kDisabledPicture = 0;
inline constexpr std::int32_t kUpPicture = 1;
inline constexpr std::int32_t kOverPicture = 2;

}  // namespace skin
