#pragma once
// The colours of the default skin: a deep blue-black panel, gold for what matters, cool grey for
// text at rest.
#include "canvas.h"

namespace skin_generator::palette {

inline constexpr Hex kPanelLight = 0x1B2030;
inline constexpr Hex kPanelDark = 0x0C0F16;
inline constexpr Hex kGroove = 0x07090D;
inline constexpr Hex kFrame = 0x343B4C;
inline constexpr Hex kGold = 0xE2B45A;
inline constexpr Hex kGoldLight = 0xF8DD9A;
inline constexpr Hex kGoldDark = 0x9A6B24;
inline constexpr Hex kIconRest = 0x8D93A1;
inline constexpr Hex kIconDisabled = 0x474C58;
inline constexpr Hex kText = 0xC6CAD4;
inline constexpr Hex kDanger = 0xE8563F;

}  // namespace skin_generator::palette
