#pragma once
// The taskbar button's progress through ITaskbarList3. Included only by win32_* sources.
#include <memory>

#include "engine/ui_seam.h"
#include "ui/win32_handles.h"

struct ITaskbarList3;

namespace ui::win32 {

// Windows 7 and later, told by RtlGetVersion (GetVersionExW reports what the manifest claims).
bool HasTaskbarProgress();

// The taskbar list of `mainWindow`, with its progress switched off; null before Windows 7 or when
// the object cannot be made. Create and destroy on the window thread.
std::unique_ptr<engine::TaskbarSink> CreateTaskbarSink(HWND mainWindow);

}  // namespace ui::win32
