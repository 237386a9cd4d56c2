#pragma once
// Puts checked brand inputs into a launcher's resources.
#include "tools/pakwright/brand_inputs.h"
#include "tools/pakwright/launcher_executable.h"

namespace tools::brand {

inline constexpr std::uint16_t kSettingsResource = 64832;

// Every input given replaces its resource (or adds it); the rest stay as they are. Throws
// BrandError for window resources given to launcher-cli, which shows no window, and for a string
// table whose font the result would not hold.
void ApplyBrandInputs(LauncherExecutable& executable, const BrandInputs& inputs);

}  // namespace tools::brand
