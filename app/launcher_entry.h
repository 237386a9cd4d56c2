#pragma once
// The launcher's program entry, portable: a backend's main makes its window system and calls this.
#include "app/string_source.h"
#include "ui/window_system.h"

namespace app {

struct LauncherContext;

// Creates the background layer (start-up settings, skin) and the foreground layer (fonts,
// language, controls, first update run) on `system`, runs its message loop until the main window
// closes, and returns 0. An exception that escapes is shown in the standard exception box and 0 is
// returned all the same. A missing font resource shows "Failure" and ends the process with 1
// before any window is shown. Call on the window thread; `strings` reads the string table.
int RunLauncher(ui::WindowSystem& system, const StringSource& strings);

// Steps 3 to 5 of the entry: both layers, shown only once both are built, then the message loop.
// On the way out, also when an exception leaves, the window's UI thread is abandoned first, so the
// foreground's destruction can wait for its run without either waiting on the other.
void RunWindows(LauncherContext& context);

}  // namespace app
