/*
 * Draws the four state pictures (up, over, down, disabled) of the layout's icon buttons, language
 * tags and the full check button, each on its own Canvas that is then turned into a PngImage. For
 * icons, SizeOf picks the canvas size and IconColour picks a colour from the icon and the Look.
 * DrawIcon adds the hover halo and the pressed offset, and DrawGlyph draws the shape in the
 * current source colour. Tags and the full check button draw a rounded, gradient-filled frame with
 * centred text, and vary fill, border and text colour by Look. The exported functions call a
 * drawer once per state, in ButtonPictures field order.
 */
#include <cmath>
#include <functional>

#include "canvas.h"
#include "control_pictures.h"
#include "palette.h"

namespace skin_generator {
namespace {

using namespace palette;

enum class Look { kUp, kOver, kDown, kDisabled };

struct IconSize {
  int width;
  int height;
};

// Canvas size in pixels of each glyph; DrawGlyph's coordinates lie inside it. An icon not listed
// here gets {}, which means a 0 x 0 canvas.
IconSize SizeOf(Icon icon) {
  switch (icon) {
    case Icon::kClose:
    case Icon::kMinimise:
      return {14, 14};
    case Icon::kWebsite:
      return {19, 18};
    case Icon::kAccount:
    case Icon::kDiscord:
      return {18, 18};
    case Icon::kFacebook:
      return {15, 15};
  }
  return {};
}

// Builds each glyph as a path in the current source and then fills or strokes it. Coordinates
// ending in .5 put 1 px strokes on pixel centres. Kinds that cut holes switch to
// CAIRO_OPERATOR_CLEAR and then go back to OVER, so later drawing on the same context does not
// erase.
void DrawGlyph(cairo_t* cr, Icon icon) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (icon) {
    case Icon::kClose:
      cairo_set_line_width(cr, 1.9);
      cairo_move_to(cr, 3.5, 3.5);
      cairo_line_to(cr, 10.5, 10.5);
      cairo_move_to(cr, 10.5, 3.5);
      cairo_line_to(cr, 3.5, 10.5);
      cairo_stroke(cr);
      return;
    case Icon::kMinimise:
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, 3.5, 9.5);
      cairo_line_to(cr, 10.5, 9.5);
      cairo_stroke(cr);
      return;
    case Icon::kWebsite:
      cairo_set_line_width(cr, 1.3);
      cairo_arc(cr, 9.5, 9, 7, 0, 2 * M_PI);
      cairo_stroke(cr);
      // The inner ellipse is built under a squeezed x scale. Restoring before the stroke means it
      // is stroked with the unscaled pen, so its line stays 1.3 wide instead of being narrowed.
      cairo_save(cr);
      cairo_translate(cr, 9.5, 9);
      cairo_scale(cr, 0.42, 1);
      cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
      cairo_restore(cr);
      cairo_stroke(cr);
      // The three parallels share one stroke at width 1, which is thinner than the 1.3 circles.
      cairo_move_to(cr, 2.5, 9);
      cairo_line_to(cr, 16.5, 9);
      cairo_move_to(cr, 4, 5.2);
      cairo_line_to(cr, 15, 5.2);
      cairo_move_to(cr, 4, 12.8);
      cairo_line_to(cr, 15, 12.8);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      return;
    case Icon::kAccount:
      cairo_arc(cr, 9, 5.8, 3.4, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_move_to(cr, 2.5, 16.5);
      cairo_curve_to(cr, 2.5, 11.2, 5.5, 10.2, 9, 10.2);
      cairo_curve_to(cr, 12.5, 10.2, 15.5, 11.2, 15.5, 16.5);
      cairo_close_path(cr);
      cairo_fill(cr);
      return;
    case Icon::kDiscord:
      // With even-odd filling, the rounded body and the tail are filled together as one path.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      RoundedRect(cr, 1.5, 2.5, 15, 10.5, 3.5);
      cairo_move_to(cr, 4.5, 12.5);
      cairo_line_to(cr, 4, 16.5);
      cairo_line_to(cr, 8.5, 12.5);
      cairo_close_path(cr);
      cairo_fill(cr);
      // The eyes are punched out of the filled body with CLEAR. new_sub_path keeps a joining line
      // from being added between the two circles.
      cairo_arc(cr, 6.5, 7.7, 1.5, 0, 2 * M_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, 11.5, 7.7, 1.5, 0, 2 * M_PI);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      return;
    case Icon::kFacebook:
      RoundedRect(cr, 1, 1, 13, 13, 3);
      cairo_fill(cr);
      // The letter is cut out of the filled square, so whatever lies behind the picture shows
      // through it.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      CentredTextPath(cr, {"DejaVu Sans", true, 12}, "f", 8.5, 8.8);
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      return;
  }
}

// Hover and press use the danger red for the close icon and gold for the others. The pressed close
// icon is that red darkened by 25% through Shade. kDisabled, and any other Look, falls through to
// kIconDisabled.
Hex IconColour(Icon icon, Look look) {
  switch (look) {
    case Look::kUp:
      return kIconRest;
    case Look::kOver:
      return icon == Icon::kClose ? kDanger : kGoldLight;
    case Look::kDown:
      return icon == Icon::kClose ? Shade(kDanger, -0.25) : kGold;
    case Look::kDisabled:
      break;
  }
  return kIconDisabled;
}

skin::PngImage DrawIcon(Icon icon, Look look) {
  const IconSize size = SizeOf(icon);
  Canvas canvas(size.width, size.height);
  cairo_t* cr = canvas.Cr();
  if (look == Look::kOver) {
    // A soft halo behind the hovered icon.
    const double cx = size.width / 2.0, cy = size.height / 2.0;
    // A radial fade from radius 1 to half the width plus one, going from 28% alpha in the hover
    // colour down to 0. For example, the 14 px close icon gets centre (7, 7) and outer radius 8.
    // The halo is painted before the glyph, so the glyph lands on top of it.
    cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 1, cx, cy, size.width / 2.0 + 1);
    AddStop(halo, 0, IconColour(icon, look), 0.28);
    AddStop(halo, 1, IconColour(icon, look), 0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
  }
  // Pressed icons sink by one pixel.
  if (look == Look::kDown) cairo_translate(cr, 0, 1);
  SetColour(cr, IconColour(icon, look));
  DrawGlyph(cr, icon);
  return canvas.Picture();
}

skin::PngImage DrawTag(const std::string& code, Look look) {
  Canvas canvas(19, 12);
  cairo_t* cr = canvas.Cr();
  // The 0.5 inset keeps the 1 px border on whole pixels of the 19 x 12 canvas.
  RoundedRect(cr, 0.5, 0.5, 18, 11, 2.5);
  const bool over = look == Look::kOver;
  // Pressed tags are the darkest and hovered ones the lightest. The gradient runs from the fill
  // lightened by 8% at the top to the plain fill at the bottom.
  const Hex fill = look == Look::kDown ? 0x0E1118 : over ? 0x2A3142 : 0x1C2230;
  SetVerticalGradient(cr, 0, 12, {{0, Shade(fill, 0.08)}, {1, fill}});
  cairo_fill_preserve(cr);
  SetColour(cr, look == Look::kDisabled       ? 0x2A2F3A
                : over || look == Look::kDown ? kGold
                                              : 0x4C5467);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  const Hex text = look == Look::kDisabled ? 0x4E535E
                   : over                  ? kGoldLight
                   : look == Look::kDown   ? kGold
                                           : kText;
  SetColour(cr, text);
  // The pressed label is centred half a pixel lower, at 6.5 instead of 6.
  CentredTextPath(cr, {"DejaVu Sans", true, 7.5}, code, 9.5, look == Look::kDown ? 6.5 : 6);
  cairo_fill(cr);
  return canvas.Picture();
}

skin::PngImage DrawFullCheck(const std::string& text, Look look) {
  Canvas canvas(121, 16);
  cairo_t* cr = canvas.Cr();
  RoundedRect(cr, 0.5, 0.5, 120, 15, 4);
  const bool over = look == Look::kOver;
  // Only disabled and hover get their own colours. kDown, which DrawFullCheckButton never asks
  // for, gets the resting ones.
  const Hex fill = look == Look::kDisabled ? 0x151922 : over ? 0x2E3647 : 0x222938;
  SetVerticalGradient(cr, 0, 16, {{0, Shade(fill, 0.06)}, {1, Shade(fill, -0.25)}});
  cairo_fill_preserve(cr);
  SetColour(cr, look == Look::kDisabled ? 0x2A2F3A : over ? kGold : 0x515B70);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  SetColour(cr, look == Look::kDisabled ? 0x50555F : over ? kGoldLight : kText);
  // 60.5 is the horizontal middle of the 121 px canvas.
  CentredTextPath(cr, {"DejaVu Sans Condensed", true, 9}, text, 60.5, 8);
  cairo_fill(cr);
  return canvas.Picture();
}

}  // namespace

ButtonPictures DrawIconButton(Icon icon) {
  return {DrawIcon(icon, Look::kUp), DrawIcon(icon, Look::kOver), DrawIcon(icon, Look::kDown),
          DrawIcon(icon, Look::kDisabled)};
}

ButtonPictures DrawLanguageButton(const std::string& code) {
  return {DrawTag(code, Look::kUp), DrawTag(code, Look::kOver), DrawTag(code, Look::kDown),
          DrawTag(code, Look::kDisabled)};
}

// The down slot is left as a default-constructed PngImage.
ButtonPictures DrawFullCheckButton(const std::string& text) {
  return {DrawFullCheck(text, Look::kUp),
          DrawFullCheck(text, Look::kOver),
          {},
          DrawFullCheck(text, Look::kDisabled)};
}

}  // namespace skin_generator
