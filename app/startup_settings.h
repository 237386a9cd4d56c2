#pragma once
// The first work of the launcher's start: settings, stored timestamp and desktop shortcut.
#include <string_view>

namespace app {

inline constexpr std::u16string_view kShortcutDescription = u"Play Zentora";

// LoadSettings, then, unless the settings say noShortcut, the desktop shortcut to `programPath`
// started in `programFolder`. Throws what LoadSettings and CreateDesktopIcon throw.
void RunStartupSettingsStep(std::u16string_view programPath, std::u16string_view programFolder);

}  // namespace app
