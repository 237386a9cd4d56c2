/*
 * Paints the launcher window's skin picture with cairo onto one canvas the size of the window, and
 * returns it as a PNG image. DrawWindowPicture lays the parts down back to front: a blurred shadow
 * taken from a second canvas, then the panel, the title bar, the clipped vista of sky, moon,
 * ranges and mist, the control slots, and last the crest. The crest overlaps the panel's top edge,
 * so it must come after the panel. PanelPath and CrestPath give the outlines that both the shapes
 * and the shadow use, so the shadow matches them. A fixed-seed generator keeps the stars the same
 * on every run.
 */
#include "window_picture.h"

#include <cmath>
#include <cstdint>

#include "canvas.h"
#include "palette.h"

namespace skin_generator {
namespace {

using namespace palette;

// Every layer, the shadow canvas included, uses this one coordinate space, so the shadow is
// composited at (0, 0) with no offset.
constexpr int kWidth = 849;
constexpr int kHeight = 645;
// The panel that carries the controls, and the vista inside it.
constexpr double kPanelLeft = 56, kPanelTop = 128, kPanelRight = 793, kPanelBottom = 617;
// The vista lies 22 px inside the panel's sides (78 - 56, 793 - 771). Its top at 186 leaves room
// above it for the title bar, which ends at y = 176.
constexpr double kVistaLeft = 78, kVistaTop = 186, kVistaRight = 771, kVistaBottom = 434;
// The canvas's horizontal centre (849 / 2), on which the crest, its text and its rule are centred.
constexpr double kCrestCentre = 424.5;

void PanelPath(cairo_t* cr) {
  RoundedRect(cr, kPanelLeft, kPanelTop, kPanelRight - kPanelLeft, kPanelBottom - kPanelTop, 18);
}

// A shield hanging over the panel's top edge.
void CrestPath(cairo_t* cr, double inset) {
  // `inset` pulls the sides and top in evenly. With inset 6 the shield spans 280.5 to 568.5 and
  // starts at y = 28, which gives the inner gold outline.
  const double left = kCrestCentre - 150 + inset;
  const double right = kCrestCentre + 150 - inset;
  const double top = 22 + inset;
  // Starting a new sub-path avoids a joining line from the current point, so the shield can share
  // one path with the panel in DrawShadow.
  cairo_new_sub_path(cr);
  cairo_move_to(cr, left + 14, top);
  cairo_line_to(cr, right - 14, top);
  cairo_curve_to(cr, right - 4, top, right, top + 4, right, top + 14);
  // The sides end at 150 - 0.6 * inset, but the point ends at 192 - 1.6 * inset (182.4 for inset
  // 6), so the inner outline pulls up further at the tip than at the sides.
  cairo_line_to(cr, right, 150 - inset * 0.6);
  cairo_curve_to(cr, right, 160, right - 60, 168 - inset, kCrestCentre, 192 - inset * 1.6);
  cairo_curve_to(cr, left + 60, 168 - inset, left, 160, left, 150 - inset * 0.6);
  cairo_line_to(cr, left, top + 14);
  cairo_curve_to(cr, left, top + 4, left + 4, top, left + 14, top);
  cairo_close_path(cr);
}

void DrawShadow(Canvas& canvas) {
  Canvas shadow(kWidth, kHeight);
  cairo_t* cr = shadow.Cr();
  // The 7 px shift drops the silhouette below the real panel and crest. Both outlines go into one
  // path, so a single fill draws them.
  cairo_translate(cr, 0, 7);
  PanelPath(cr);
  CrestPath(cr, 0);
  SetColour(cr, 0x000000, 0.9);
  cairo_fill(cr);
  // Blurring softens the silhouette's edges. DrawWindowPicture calls this before anything else, so
  // every other part covers the shadow's core.
  shadow.Blur(9);
  cairo_set_source_surface(canvas.Cr(), shadow.Surface(), 0, 0);
  cairo_paint(canvas.Cr());
}

void DrawPanel(cairo_t* cr) {
  PanelPath(cr);
  SetVerticalGradient(cr, kPanelTop, kPanelBottom,
                      {{0, kPanelLight}, {0.55, 0x121621}, {1, kPanelDark}});
  // Preserving the path lets the frame stroke follow exactly the outline that was filled.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  SetVerticalGradient(cr, kPanelTop, kPanelBottom, {{0, 0x5A4A2A}, {0.5, kFrame}, {1, 0x252A36}});
  cairo_stroke(cr);
  // A hairline of light inside the frame.
  RoundedRect(cr, kPanelLeft + 3, kPanelTop + 3, kPanelRight - kPanelLeft - 6,
              kPanelBottom - kPanelTop - 6, 15);
  // The hairline's radius of 15 is the outer 18 less the 3 px inset, so its corners run parallel
  // to the frame.
  SetColour(cr, 0xFFFFFF, 0.04);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A gold line that fades out at both ends.
void GoldRule(cairo_t* cr, double x0, double x1, double y, double alpha) {
  // The gradient runs along x only. Alpha rises from 0 at x0 to `alpha` at the middle and falls
  // back to 0 at x1.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, 0, x1, 0);
  AddStop(gradient, 0, kGold, 0);
  AddStop(gradient, 0.5, kGold, alpha);
  AddStop(gradient, 1, kGold, 0);
  cairo_set_source(cr, gradient);
  // A 1 px tall filled rectangle covers exactly the row from y to y + 1.
  cairo_rectangle(cr, x0, y, x1 - x0, 1);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

// A deterministic generator, so that every run draws the same stars.
class Random {
 public:
  double Next() {
    // A 64-bit linear congruential step that wraps modulo 2^64 as unsigned arithmetic does. The
    // top 53 bits divided by 2^53 give a double in [0, 1), which a double holds exactly.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  // Each Random starts from this seed, and DrawSky makes a fresh one, so every call draws the same
  // sequence.
  std::uint64_t state_ = 20240611;
};

void DrawSky(cairo_t* cr) {
  SetVerticalGradient(cr, kVistaTop, kVistaBottom,
                      {{0, 0x070A1A}, {0.45, 0x1A1A3E}, {0.75, 0x4A2C4A}, {1, 0x8A4A3A}});
  // cairo_paint fills the whole clip, so DrawSky relies on DrawVista having clipped to the vista's
  // rectangle first.
  cairo_paint(cr);
  Random random;
  // Each star draws four numbers in a fixed order, so changing the count or the order moves every
  // later star.
  for (int i = 0; i < 170; ++i) {
    const double x = kVistaLeft + random.Next() * (kVistaRight - kVistaLeft);
    // The power of 1.6 pulls values toward 0, so stars crowd toward the top. For example, 0.5
    // becomes about 0.33, which puts y at about 186 + 56 = 242.
    const double y = kVistaTop + std::pow(random.Next(), 1.6) * 170;
    const double size = 0.4 + random.Next() * 0.9;
    SetColour(cr, 0xF0F0FF, 0.25 + random.Next() * 0.6);
    cairo_arc(cr, x, y, size, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // The moon and its halo.
  const double mx = 612, my = 252;
  // The halo fades from radius 20 out to 150 and is painted over the whole clip. It ends fully
  // transparent, so it tints only the area around the moon.
  cairo_pattern_t* halo = cairo_pattern_create_radial(mx, my, 20, mx, my, 150);
  AddStop(halo, 0, 0xF6E3B0, 0.45);
  AddStop(halo, 0.35, 0xC78A5A, 0.12);
  AddStop(halo, 1, 0x1A1A3E, 0);
  cairo_set_source(cr, halo);
  cairo_paint(cr);
  cairo_pattern_destroy(halo);
  // The inner circle sits 6 px up and left of the centre, which makes the disc brightest there.
  // The arc's radius of 23 stays inside the gradient's outer radius of 24.
  cairo_pattern_t* disc = cairo_pattern_create_radial(mx - 6, my - 6, 2, mx, my, 24);
  AddStop(disc, 0, 0xFFF6DA);
  AddStop(disc, 1, 0xE9CF92);
  cairo_set_source(cr, disc);
  cairo_arc(cr, mx, my, 23, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(disc);
}

// One mountain range: a ridge made of a few sine waves, filled with a gradient down to the bottom.
void DrawRange(cairo_t* cr, double base, double height, double phase, Hex top, Hex bottom) {
  cairo_move_to(cr, kVistaLeft, kVistaBottom);
  // The ridge is sampled every 4 px, up to 4 px past the right edge. The clip hides that
  // overshoot.
  for (double x = kVistaLeft; x <= kVistaRight + 4; x += 4) {
    // Each range gets its own phase, so the ridges of the three ranges do not line up.
    const double t = x / 110.0 + phase;
    // The weights add up to 1.08, so 0.5 + 0.5 * ridge lies in [-0.04, 1.04]. A peak can therefore
    // rise 4% of `height` above base - height, and a dip can fall 4% below base.
    const double ridge = 0.55 * std::sin(t) + 0.3 * std::sin(2.3 * t + 1.7) +
                         0.15 * std::sin(5.1 * t + 0.4) + 0.08 * std::sin(11.0 * t);
    cairo_line_to(cr, x, base - height * (0.5 + 0.5 * ridge));
  }
  cairo_line_to(cr, kVistaRight + 4, kVistaBottom);
  cairo_close_path(cr);
  // The gradient starts at the highest possible ridge and ends at the vista's bottom, so each
  // range darkens toward its foot.
  SetVerticalGradient(cr, base - height, kVistaBottom, {{0, top}, {1, bottom}});
  cairo_fill(cr);
}

void DrawMist(cairo_t* cr, double y, double depth, double alpha) {
  // The band is 2 * depth tall and centred on y. It is clear at both edges and reaches `alpha` at
  // y.
  cairo_pattern_t* mist = cairo_pattern_create_linear(0, y - depth, 0, y + depth);
  AddStop(mist, 0, 0xB07A78, 0);
  AddStop(mist, 0.5, 0xB07A78, alpha);
  AddStop(mist, 1, 0xB07A78, 0);
  cairo_set_source(cr, mist);
  cairo_rectangle(cr, kVistaLeft, y - depth, kVistaRight - kVistaLeft, 2 * depth);
  cairo_fill(cr);
  cairo_pattern_destroy(mist);
}

void DrawVista(cairo_t* cr) {
  // The save, clip and restore confine the sky, ranges and vignette to the vista. The restore
  // happens before the outlines, so those can be stroked just outside it.
  cairo_save(cr);
  RoundedRect(cr, kVistaLeft, kVistaTop, kVistaRight - kVistaLeft, kVistaBottom - kVistaTop, 8);
  cairo_clip(cr);
  DrawSky(cr);
  // The ranges go back to front, each lower and darker than the last, with a mist band laid over
  // the foot of the two farther ones.
  DrawRange(cr, 372, 120, 0.3, 0x3A2A48, 0x2A2036);
  DrawMist(cr, 372, 26, 0.22);
  DrawRange(cr, 404, 95, 2.1, 0x211A2C, 0x15111D);
  DrawMist(cr, 410, 18, 0.16);
  DrawRange(cr, 436, 70, 4.4, 0x0F0C15, 0x09080D);
  // Vignette: the edges sink into the panel.
  cairo_pattern_t* vignette = cairo_pattern_create_radial(424, 300, 200, 424, 310, 470);
  AddStop(vignette, 0, 0x000000, 0);
  AddStop(vignette, 1, 0x000000, 0.55);
  cairo_set_source(cr, vignette);
  cairo_paint(cr);
  cairo_pattern_destroy(vignette);
  cairo_restore(cr);
  // The half-pixel offsets put each 1 px stroke on whole pixels. There is a dark ring just outside
  // the vista, then a frame ring 1 px further out, with radii of 8.5 and 9.5 so that they stay
  // concentric.
  RoundedRect(cr, kVistaLeft - 0.5, kVistaTop - 0.5, kVistaRight - kVistaLeft + 1,
              kVistaBottom - kVistaTop + 1, 8.5);
  SetColour(cr, 0x000000, 0.8);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  RoundedRect(cr, kVistaLeft - 1.5, kVistaTop - 1.5, kVistaRight - kVistaLeft + 3,
              kVistaBottom - kVistaTop + 3, 9.5);
  SetColour(cr, kFrame, 0.9);
  cairo_stroke(cr);
}

void DrawCrest(cairo_t* cr) {
  CrestPath(cr, 0);
  SetVerticalGradient(cr, 22, 192, {{0, 0x262C3E}, {0.6, 0x161A26}, {1, 0x0E1119}});
  cairo_fill_preserve(cr);
  SetVerticalGradient(cr, 22, 192, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Inset by 6, the same shield gives the faint inner gold line.
  CrestPath(cr, 6);
  SetColour(cr, kGold, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  CentredTextPath(cr, {"DejaVu Serif Condensed", true, 46}, "ZENTORA", kCrestCentre, 92);
  cairo_save(cr);
  cairo_translate(cr, 0, 2);
  SetColour(cr, 0x000000, 0.6);
  cairo_fill_preserve(cr);
  cairo_restore(cr);
  // The path is cleared and the text is built again, so the gold fill starts from a fresh outline.
  cairo_new_path(cr);
  CentredTextPath(cr, {"DejaVu Serif Condensed", true, 46}, "ZENTORA", kCrestCentre, 92);
  // The stops at 0.5 and 0.52 lie close together, so the letters' colour changes sharply across
  // their middle.
  SetVerticalGradient(cr, 70, 114,
                      {{0, kGoldLight}, {0.5, kGold}, {0.52, 0xC08A3A}, {1, kGoldDark}});
  cairo_fill(cr);
  GoldRule(cr, kCrestCentre - 110, kCrestCentre + 110, 122, 0.7);
  SetColour(cr, 0xB8AD8C);
  SpacedText(cr, {"DejaVu Sans", true, 10}, "GAME LAUNCHER", kCrestCentre, 138, 3);
}

void DrawTitleBar(cairo_t* cr) {
  cairo_save(cr);
  PanelPath(cr);
  // Clipping to the panel makes the band's top corners follow the panel's rounded corners.
  cairo_clip(cr);
  SetVerticalGradient(cr, kPanelTop, 176, {{0, 0x232A3B}, {1, 0x151924}});
  cairo_rectangle(cr, kPanelLeft, kPanelTop, kPanelRight - kPanelLeft, 176 - kPanelTop);
  cairo_fill(cr);
  cairo_restore(cr);
  // The rule marks the bottom of the title bar, 10 px above the vista's top.
  GoldRule(cr, kPanelLeft + 10, kPanelRight - 10, 176, 0.55);
  // The close and minimise buttons sit in a shallow well at the right.
  RoundedRect(cr, 741.5, 143.5, 50, 26, 6);
  SetColour(cr, kGroove, 0.55);
  cairo_fill_preserve(cr);
  SetColour(cr, 0xFFFFFF, 0.05);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A recessed slot around a control's place.
void Slot(cairo_t* cr, double x, double y, double width, double height, double radius) {
  // The half-pixel inset keeps the 1 px stroke inside x .. x + width.
  RoundedRect(cr, x + 0.5, y + 0.5, width - 1, height - 1, radius);
  SetVerticalGradient(cr, y, y + height, {{0, 0x040508}, {1, 0x0D1017}});
  cairo_fill_preserve(cr);
  SetVerticalGradient(cr, y, y + height, {{0, 0x000000}, {1, 0x3A4150}});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void DrawControlArea(cairo_t* cr) {
  GoldRule(cr, kPanelLeft + 30, kPanelRight - 30, 444, 0.35);
  Slot(cr, 92, 466, 665, 22, 5);
  Slot(cr, 92, 498, 665, 22, 5);
  // A warm glow and a plinth under the Start button.
  cairo_save(cr);
  cairo_translate(cr, 425, 567);
  // Scaling y by 0.42 squashes the circular glow into an ellipse about 125 px wide and 52 px tall.
  // The restore below undoes the scale before the slot is drawn.
  cairo_scale(cr, 1, 0.42);
  cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 10, 0, 0, 125);
  AddStop(glow, 0, kGold, 0.18);
  AddStop(glow, 1, kGold, 0);
  cairo_set_source(cr, glow);
  cairo_rectangle(cr, -130, -130, 260, 260);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_restore(cr);
  // The slot spans 354 to 496 and 542 to 592, so its centre of (425, 567) is the glow's centre.
  Slot(cr, 354, 542, 142, 50, 9);
  // The link buttons' well.
  RoundedRect(cr, 660.5, 537.5, 102, 30, 7);
  SetColour(cr, kGroove, 0.5);
  cairo_fill(cr);
  GoldRule(cr, kPanelLeft + 60, kPanelRight - 60, 604, 0.18);
}

}  // namespace

skin::PngImage DrawWindowPicture() {
  Canvas canvas(kWidth, kHeight);
  cairo_t* cr = canvas.Cr();
  DrawShadow(canvas);
  DrawPanel(cr);
  DrawTitleBar(cr);
  DrawVista(cr);
  DrawControlArea(cr);
  // The crest comes last so that it covers the title bar and the panel's top edge.
  DrawCrest(cr);
  return canvas.Picture();
}

}  // namespace skin_generator
