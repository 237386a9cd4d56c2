#pragma once
// The window's skin picture (pack id -1): 849 x 645, a panel with soft shadowed edges, a crest with
// the game's name, a painted vista where news appears, and recessed places for the controls.
#include "skin/png_image.h"

namespace skin_generator {

skin::PngImage DrawWindowPicture();

}  // namespace skin_generator
