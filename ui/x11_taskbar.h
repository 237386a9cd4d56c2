#pragma once
// The taskbar progress of a Linux desktop: the launcher-entry signal
// (com.canonical.Unity.LauncherEntry "Update") that docks and panels read from the session bus.
// Used only by x11_* sources.
#include <memory>
#include <string>

#include "engine/ui_seam.h"

namespace ui::x11 {

// The progress shown on the dock icon of the desktop entry `desktopId` ("launcher.desktop"); null
// when the desktop has no session bus.
std::unique_ptr<engine::TaskbarSink> CreateLauncherEntry(const std::string& desktopId);

}  // namespace ui::x11
