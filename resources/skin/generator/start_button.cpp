/*
 * Draws the start button as one still disabled picture and two looping animations of kFrames
 * frames, one resting and one hovered. DrawFrame draws each frame on its own from a StartLook
 * palette: a gradient-filled rounded body, a border, an inner rim for lit looks, an optional shine
 * band at a given x, then the label. DrawLoop chooses each frame's shine position.
 */
#include <cmath>
#include <optional>

#include "canvas.h"
#include "control_pictures.h"
#include "palette.h"

namespace skin_generator {
namespace {

using namespace palette;

constexpr int kWidth = 132;
constexpr int kHeight = 40;
constexpr int kFrames = 60;
// The shine crosses the button in the first frames of the loop and then rests: one sweep every
// 1.8 s at the button's 30 ms interval.
constexpr int kSweepFrames = 34;

// Holds the body gradient's top, middle and bottom, plus the border and label colours. `lit` adds
// the inner rim and the light edge under the label.
struct StartLook {
  Hex top, middle, bottom, border, text;
  bool lit;
};

constexpr StartLook kUp = {0xF8CF64, 0xE49C2E, 0xA95E16, 0x4E2C0A, 0x341A04, true};
constexpr StartLook kOver = {0xFFE28E, 0xF5B444, 0xC7771F, 0x7A4A12, 0x2A1402, true};
constexpr StartLook kDisabled = {0x4B4840, 0x38352F, 0x24221E, 0x1A1915, 0x77726A, false};

void ShapePath(cairo_t* cr) {
  RoundedRect(cr, 1, 1, kWidth - 2, kHeight - 2, 7);
}

// A slanted band of light whose left edge is at `x`.
void DrawShine(cairo_t* cr, double x) {
  cairo_save(cr);
  ShapePath(cr);
  // Clipping to the body keeps the band inside the rounded corners, and the restore drops the
  // clip.
  cairo_clip(cr);
  cairo_pattern_t* band = cairo_pattern_create_linear(x, 0, x + 30, 0);
  AddStop(band, 0, 0xFFFFFF, 0);
  AddStop(band, 0.5, 0xFFFFFF, 0.45);
  AddStop(band, 1, 0xFFFFFF, 0);
  cairo_set_source(cr, band);
  // The band is a parallelogram leaning right, 30 px wide at each edge. A horizontal fade shades
  // it and peaks at 45% white 15 px right of x.
  cairo_move_to(cr, x + 12, 0);
  cairo_line_to(cr, x + 42, 0);
  cairo_line_to(cr, x + 18, kHeight);
  cairo_line_to(cr, x - 12, kHeight);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(band);
  cairo_restore(cr);
}

void DrawLabel(cairo_t* cr, const std::string& text, const StartLook& look) {
  const Font font = {"DejaVu Sans", true, 17};
  if (look.lit) {
    // An engraved look: a light edge under dark letters.
    CentredTextPath(cr, font, text, kWidth / 2.0, kHeight / 2.0 + 1);
    SetColour(cr, 0xFFF2C8, 0.55);
    cairo_fill(cr);
  }
  // The main letters are drawn last, over the lighter copy one pixel below.
  CentredTextPath(cr, font, text, kWidth / 2.0, kHeight / 2.0);
  SetColour(cr, look.text);
  cairo_fill(cr);
}

skin::PngImage DrawFrame(const std::string& text, const StartLook& look,
                         std::optional<double> shine) {
  Canvas canvas(kWidth, kHeight);
  cairo_t* cr = canvas.Cr();
  ShapePath(cr);
  SetVerticalGradient(cr, 1, kHeight - 1, {{0, look.top}, {0.5, look.middle}, {1, look.bottom}});
  // fill_preserve keeps the shape so the border can be stroked along it.
  cairo_fill_preserve(cr);
  SetColour(cr, look.border);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  if (look.lit) {
    RoundedRect(cr, 2.5, 2.5, kWidth - 5, kHeight - 5, 5.5);
    SetVerticalGradient(cr, 2, kHeight - 2, {{0, 0xFFF4D0}, {1, look.middle}});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  if (shine) DrawShine(cr, *shine);
  DrawLabel(cr, text, look);
  return canvas.Picture();
}

std::vector<skin::PngImage> DrawLoop(const std::string& text, const StartLook& look) {
  std::vector<skin::PngImage> frames;
  for (int i = 0; i < kFrames; ++i) {
    std::optional<double> shine;
    // The shine runs from x = -44, where the band ends at -2 to the left of the button, to x =
    // kWidth at frame 33, since -44 + 176 * 33 / 33 = 132. Frames 34 to 59 have no shine.
    if (i < kSweepFrames) shine = -44 + (kWidth + 44.0) * i / (kSweepFrames - 1);
    frames.push_back(DrawFrame(text, look, shine));
  }
  return frames;
}

}  // namespace

StartPictures DrawStartButton(const std::string& text) {
  return {DrawFrame(text, kDisabled, std::nullopt), DrawLoop(text, kUp), DrawLoop(text, kOver)};
}

}  // namespace skin_generator
