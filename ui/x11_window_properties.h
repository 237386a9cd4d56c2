#pragma once
// Small helpers shared by the X11 windows: window-manager properties and copying a 24-bit surface
// to a drawable. Used only by x11_* sources.
#include <X11/Xlib.h>

#include <string>

#include "skin/surface.h"

namespace ui::x11 {

// A window manager owns the selection WM_S<screen> while it runs, a compositing manager
// _NET_WM_CM_S<screen>: true when the selection of `prefix` and the default screen has an owner.
bool SelectionOwned(Display* display, const char* prefix);
// Sets property `name` to the single atom `value`.
void SetAtomProperty(Display* display, Window window, const char* name, const char* value);
// The title a window manager shows, in both the old and the UTF-8 property.
void SetWindowTitle(Display* display, Window window, const std::u16string& caption);
// The program's icon (platform::ProgramIconFile) as the window's _NET_WM_ICON, for the taskbars and
// switchers that take it from the window; nothing when the program has none.
void SetProgramIcon(Display* display, Window window);
// Sends 32-bit pixels (rows of area's width, four bytes a pixel) into `area` of `target`.
void PutPixels(Display* display, Drawable target, GC gc, Visual* visual, int depth,
               const char* pixels, const skin::Rect& area);
// Copies `area` of `surface` to the same place of `target`, a drawable of the given visual and
// depth (24 or 32 bits a pixel).
void PutSurface(Display* display, Drawable target, GC gc, Visual* visual, int depth,
                const skin::Surface& surface, const skin::Rect& area);

}  // namespace ui::x11
