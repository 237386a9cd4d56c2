#pragma once
// The window system of the platform the program is built for.
#include <memory>

#include "ui/window_system.h"

namespace ui {

// Makes the platform's window system for the calling thread, which becomes the window thread. On
// Windows it also initialises COM and OLE on that thread (the taskbar list, the shell link and the
// news browser's in-place activation need them) until the system is destroyed.
std::unique_ptr<WindowSystem> CreateNativeWindowSystem();

}  // namespace ui
