#pragma once
// What a compositing desktop shows of the launcher's two layers, from what the window logic handed
// the null window system.
#include <string>

#include "skin/surface.h"
#include "ui/null_window_system.h"

namespace gui_tests {

// The background's premultiplied picture blended over a desktop of one colour, and over it the
// foreground's presented pixels inside its region, except its colour key (pure white), placed
// where the two windows are. The result has the background's size.
skin::Surface ComposeLayers(const ui::NullWindowSystem::Window& background,
                            const ui::NullWindowSystem::Window& foreground, skin::Rgb desktop);

// Writes the surface as a binary PPM (P6); false when the file cannot be written.
bool WritePpm(const std::string& path, const skin::Surface& picture);

}  // namespace gui_tests
