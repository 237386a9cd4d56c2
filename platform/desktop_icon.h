#pragma once
// The launcher's shortcut on the user's desktop.
#include <string_view>

namespace platform {

// Writes (or overwrites) a shortcut named `name` on the user's desktop that starts `target` in
// `workingFolder`, with `description` as its comment and the target's first icon. An empty name
// writes nothing. Windows: a shell link "<desktop>\<name>.lnk"; throws AssertionFailed (Units\Misc,
// line 34) when the link refuses the icon location, and Exception when the shell link cannot be
// created. Elsewhere: a "<name>.desktop" launcher in the XDG desktop folder, its icon the largest
// PNG picture of the program's icon file (platform/icon_file.h) installed in the user's icon theme
// folder. Other failures pass silently.
void CreateDesktopIcon(std::u16string_view target, std::u16string_view name,
                       std::u16string_view workingFolder, std::u16string_view description);

}  // namespace platform
