#pragma once
// What the program does with an X protocol error. Used only by x11_* sources.
#include <X11/Xlib.h>

namespace ui::x11 {

// Makes every X protocol error of the process a line on standard error, once for each resource,
// request and error code, after which the program carries on. A window of ours destroyed by another
// client is such an error, and Xlib's own handler would call exit() while an update run's thread
// still works.
void ReportProtocolErrors();

}  // namespace ui::x11
