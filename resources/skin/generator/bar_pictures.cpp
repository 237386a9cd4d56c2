/*
 * Draws a 661 by 18 progress bar as three pictures: the empty groove, the same groove with a full
 * fill over it, and a 15-pixel glow. File bars are blue, other kinds amber.
 */
#include <cmath>

#include "canvas.h"
#include "control_pictures.h"
#include "palette.h"

namespace skin_generator {
namespace {

constexpr int kWidth = 661;
constexpr int kHeight = 18;

void DrawGroove(cairo_t* cr) {
  SetVerticalGradient(cr, 0, kHeight, {{0, 0x030407}, {0.3, 0x080A10}, {1, 0x11141C}});
  cairo_paint(cr);
  // Faint notches every tenth of the way.
  for (int i = 1; i < 10; ++i) {
    SetColour(cr, 0xFFFFFF, 0.035);
    // Notch i sits at x = round(661 × i / 10), e.g. 66 for i = 1 and 331 for i = 5; each spans
    // rows 4 to 13.
    cairo_rectangle(cr, std::round(kWidth * i / 10.0), 4, 1, kHeight - 8);
    cairo_fill(cr);
  }
  SetColour(cr, 0x000000, 0.9);
  cairo_rectangle(cr, 0, 0, kWidth, 1);
  cairo_fill(cr);
  SetColour(cr, 0x343A48);
  cairo_rectangle(cr, 0, kHeight - 1, kWidth, 1);
  cairo_fill(cr);
}

void DrawFill(cairo_t* cr, BarKind kind) {
  RoundedRect(cr, 1, 2, kWidth - 2, kHeight - 4, 4);
  if (kind == BarKind::kFile) {
    SetVerticalGradient(cr, 2, kHeight - 2,
                        {{0, 0x9AEBFA}, {0.45, 0x2CB8DD}, {0.5, 0x1896C2}, {1, 0x0B5179}});
  } else {
    SetVerticalGradient(cr, 2, kHeight - 2,
                        {{0, 0xFFE7A8}, {0.45, 0xF0B23E}, {0.5, 0xD8922A}, {1, 0x84510F}});
  }
  cairo_fill_preserve(cr);
  cairo_save(cr);
  // fill_preserve kept the rounded path, so this clip keeps the stripes and highlight inside the
  // fill; restore drops it.
  cairo_clip(cr);
  // Slanted stripes give the fill a sense of motion.
  for (double x = -20; x < kWidth + 20; x += 14) {
    cairo_move_to(cr, x, kHeight);
    cairo_line_to(cr, x + 10, 0);
    cairo_line_to(cr, x + 16, 0);
    cairo_line_to(cr, x + 6, kHeight);
    cairo_close_path(cr);
  }
  SetColour(cr, 0xFFFFFF, 0.07);
  cairo_fill(cr);
  SetColour(cr, 0xFFFFFF, 0.35);
  cairo_rectangle(cr, 0, 2, kWidth, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A bright core with a soft fall-off, strongest across the middle rows.
skin::PngImage DrawPeak(BarKind kind) {
  const skin::Rgba core =
      kind == BarKind::kFile ? skin::Rgba{226, 250, 254, 255} : skin::Rgba{254, 244, 214, 255};
  skin::PngImage peak(15, kHeight, true);
  for (int y = 0; y < kHeight; ++y) {
    // dy runs from about -0.94 on the top row to 0.94 on the bottom, so vertical falls from 1
    // mid-bar to about 0.51 at the edges.
    const double dy = (y + 0.5 - kHeight / 2.0) / (kHeight / 2.0);
    const double vertical = 1 - 0.55 * dy * dy;
    for (int x = 0; x < 15; ++x) {
      const double dx = x + 0.5 - 7.5;
      // A Gaussian with sigma 2.4 around column 7: there the middle rows get alpha 235, while
      // columns 0 and 14 get about 3.
      const double glow = std::exp(-dx * dx / (2 * 2.4 * 2.4));
      skin::Rgba pixel = core;
      pixel.alpha = static_cast<std::uint8_t>(std::lround(235 * glow * vertical));
      peak.SetPixel(x, y, pixel);
    }
  }
  return peak;
}

}  // namespace

BarPictures DrawBar(BarKind kind) {
  Canvas background(kWidth, kHeight);
  DrawGroove(background.Cr());
  Canvas bar(kWidth, kHeight);
  DrawGroove(bar.Cr());
  DrawFill(bar.Cr(), kind);
  BarPictures pictures{background.Picture(), bar.Picture(), DrawPeak(kind)};
  pictures.background.RemoveTransparency();  // opaque already: store them without alpha
  pictures.bar.RemoveTransparency();
  return pictures;
}

}  // namespace skin_generator
