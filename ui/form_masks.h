#pragma once
// The foreground form's two masks, computed once at creation from its components.
#include "skin/geometry.h"
#include "ui/form.h"
#include "ui/hit_mask.h"
#include "ui/pixel_region.h"

namespace ui {

// The window region: `always` (a rectangle that belongs to it whatever is shown there), then, for
// every visible component but `background` in layout order, its bounds OR-ed in, and for a picture
// button whose shown picture is a PNG with alpha, each pixel of alpha exactly 0 XOR-ed. Only the
// shown picture counts, not the other states'.
PixelRegion ControlsRegion(const Form& form, const skin::Rect& always,
                           std::u16string_view background);

// White over every visible component with a nonzero Tag that is not a picture button, black
// elsewhere: presses on labels and bars drag the window, the rest works normally.
HitMask CaptionMask(const Form& form);

}  // namespace ui
