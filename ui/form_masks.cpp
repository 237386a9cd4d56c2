/*
 * Builds a form's window region and drag mask by walking its components in layout order; both are
 * sized to the form's client area.
 */
#include "ui/form_masks.h"

namespace ui {
namespace {

// Picture pixel (x, y) lands on client pixel (bounds.left + x, bounds.top + y); the button's
// bounds were just OR-ed, so the XOR clears each such pixel, even one an earlier component set,
// and a later component's OR sets it again.
void XorTransparentPixels(PixelRegion& region, const PictureButton& control) {
  const skin::PngImage* png = control.Button().Shown().Png();
  if (!png || !png->HasAlpha()) return;
  const skin::Rect bounds = control.Bounds();
  for (int y = 0; y < png->Height(); ++y) {
    for (int x = 0; x < png->Width(); ++x) {
      if (png->Pixel(x, y).alpha == 0) {
        region.XorPixel(static_cast<int>(bounds.left) + x, static_cast<int>(bounds.top) + y);
      }
    }
  }
}

}  // namespace

PixelRegion ControlsRegion(const Form& form, const skin::Rect& always,
                           std::u16string_view background) {
  PixelRegion region(form.Width(), form.Height());
  region.Or(always);
  for (const auto& control : form.Components()) {
    if (!control->Visible() || control->Name() == background) continue;
    region.Or(control->Bounds());
    if (control->Kind() == ComponentClass::kButton) {
      XorTransparentPixels(region, static_cast<const PictureButton&>(*control));
    }
  }
  return region;
}

HitMask CaptionMask(const Form& form) {
  HitMask mask(form.Width(), form.Height());
  for (const auto& control : form.Components()) {
    if (control->Visible() && control->Tag() != 0 && control->Kind() != ComponentClass::kButton) {
      mask.FillWhite(control->Bounds());
    }
  }
  return mask;
}

}  // namespace ui
