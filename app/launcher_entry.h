#pragma once
// The launcher's program entry, portable: a backend's main makes its window system and calls this.
#include "app/string_source.h"
#include "ui/window_system.h"

namespace app {

// Creates the background layer (start-up settings, skin) and the foreground layer (fonts,
// language, controls, first update run) on `system`, runs its message loop until the main window
// closes, and returns 0. An exception that escapes is shown in the standard exception box and 0 is
// returned all the same. A missing font resource shows "Failure" and ends the process with 1
// before any window is shown. Call on the window thread; `strings` reads the string table.
int RunLauncher(ui::WindowSystem& system, const StringSource& strings);

}  // namespace app
