/*
 * Implements the cairo helpers: Canvas owns an ARGB32 image surface and its context. Callers draw
 * on it through Cr(), then Picture() reads the premultiplied pixels back into a straight-alpha
 * PngImage. Blur works on a copy of the surface bytes with repeated box passes and writes them
 * back, so it must come after the drawing it softens and before Picture(). The free helpers set
 * sources and build paths on a given context, and leave filling to the caller, except SpacedText,
 * which paints.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace skin_generator {
namespace {

// Returns one 0xRRGGBB component scaled to 0..1: shift 16 gives red, 8 green and 0 blue.
double Channel(Hex colour, int shift) {
  return ((colour >> shift) & 0xFF) / 255.0;
}

// One box-blur pass along rows (step 4 bytes, stride) of premultiplied ARGB data.
void BoxPass(std::vector<std::uint8_t>& data, int count, int length, int step, int stride,
             int radius) {
  // Each line is copied first because results are written back in place, while the sliding sum
  // still needs the unblurred values.
  std::vector<int> line(static_cast<std::size_t>(length));
  for (int line_index = 0; line_index < count; ++line_index) {
    for (int channel = 0; channel < 4; ++channel) {
      const auto at = [&](int i) -> std::uint8_t& {
        return data[static_cast<std::size_t>(line_index * stride + i * step + channel)];
      };
      for (int i = 0; i < length; ++i) line[static_cast<std::size_t>(i)] = at(i);
      // Samples outside the line count as zero while the divisor stays 2 * radius + 1, so edges
      // fade towards transparent. For example, with radius 2 the sum at i = 0 is line[0] + line[1]
      // + line[2], divided by 5.
      int sum = 0;
      for (int i = -radius; i <= radius; ++i)
        sum += i >= 0 && i < length ? line[static_cast<std::size_t>(i)] : 0;
      // The window sum slides along the line: after writing i, it drops the sample leaving on the
      // left and adds the one entering on the right. This makes each pixel cost the same whatever
      // the radius.
      for (int i = 0; i < length; ++i) {
        at(i) = static_cast<std::uint8_t>(sum / (2 * radius + 1));
        const int out = i - radius;
        const int in = i + radius + 1;
        if (out >= 0) sum -= line[static_cast<std::size_t>(out)];
        if (in < length) sum += line[static_cast<std::size_t>(in)];
      }
    }
  }
}

}  // namespace

// Cairo starts image surfaces fully transparent. Text drawn on this context uses grey antialiasing
// and slight hinting.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

// The context is destroyed before the surface it draws on.
Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::Blur(int radius) {
  // Pending drawing is flushed before the bytes are read. mark_dirty after the copy tells cairo
  // the pixels changed outside its own drawing.
  cairo_surface_flush(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  unsigned char* pixels = cairo_image_surface_get_data(surface_);
  std::vector<std::uint8_t> data(pixels, pixels + static_cast<std::ptrdiff_t>(stride) * height_);
  for (int pass = 0; pass < 3; ++pass) {
    // A horizontal pass over height_ rows comes first, then a vertical pass over width_ columns.
    // In the vertical pass a column's samples lie `stride` bytes apart, and neighbouring columns
    // start 4 bytes apart.
    BoxPass(data, height_, width_, 4, stride, radius);
    BoxPass(data, width_, height_, stride, 4, radius);
  }
  std::memcpy(pixels, data.data(), data.size());
  cairo_surface_mark_dirty(surface_);
}

skin::PngImage Canvas::Picture() const {
  cairo_surface_flush(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const unsigned char* pixels = cairo_image_surface_get_data(surface_);
  skin::PngImage picture(width_, height_, true);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      std::uint32_t argb;
      // Cairo's ARGB32 pixels are native-endian 32-bit words, so alpha is the top byte whatever
      // the byte order in memory.
      std::memcpy(&argb, pixels + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
      const auto alpha = static_cast<std::uint8_t>(argb >> 24);
      // Undoes premultiplication with rounding. For example, premultiplied 64 at alpha 128 gives
      // (64 * 255 + 64) / 128 = 128. Fully transparent pixels get zero colour, and the 254 cap
      // keeps every channel below 255.
      const auto straight = [&](int shift) {
        if (alpha == 0) return std::uint8_t{0};
        const std::uint32_t premultiplied = argb >> shift & 0xFF;
        return static_cast<std::uint8_t>(
            std::min<std::uint32_t>(254, (premultiplied * 255 + alpha / 2) / alpha));
      };
      picture.SetPixel(x, y, {straight(16), straight(8), straight(0), alpha});
    }
  }
  return picture;
}

void SetColour(cairo_t* cr, Hex colour, double alpha) {
  cairo_set_source_rgba(cr, Channel(colour, 16), Channel(colour, 8), Channel(colour, 0), alpha);
}

void AddStop(cairo_pattern_t* pattern, double offset, Hex colour, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, Channel(colour, 16), Channel(colour, 8),
                                    Channel(colour, 0), alpha);
}

void SetVerticalGradient(cairo_t* cr, double y0, double y1,
                         std::initializer_list<std::pair<double, Hex>> stops) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
  for (const auto& [offset, colour] : stops) AddStop(gradient, offset, colour);
  cairo_set_source(cr, gradient);
  // cairo_set_source keeps its own reference, so the pattern can be released here.
  cairo_pattern_destroy(gradient);
}

void RoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius) {
  constexpr double kQuarter = M_PI / 2;
  // Starting a new sub-path stops a line being drawn from any current point to the first arc. The
  // four quarter arcs run clockwise from the top-right corner, cairo joins them with the straight
  // sides, and the close draws the last side.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + width - radius, y + radius, radius, -kQuarter, 0);
  cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, kQuarter);
  cairo_arc(cr, x + radius, y + height - radius, radius, kQuarter, 2 * kQuarter);
  cairo_arc(cr, x + radius, y + radius, radius, 2 * kQuarter, 3 * kQuarter);
  cairo_close_path(cr);
}

namespace {

void SelectFont(cairo_t* cr, const Font& font) {
  cairo_select_font_face(cr, font.family, CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, font.size);
}

// The baseline that centres capital letters of the current font vertically on cy.
double CentredBaseline(cairo_t* cr, double cy) {
  cairo_text_extents_t capitals;
  cairo_text_extents(cr, "H", &capitals);
  // The y_bearing of "H" is negative, because its top lies above the baseline, so this gives cy
  // plus half the capital height. For example, a cap height of 9 at cy 6 gives 10.5, which rounds
  // to 11.
  return std::round(cy - capitals.y_bearing / 2);
}

}  // namespace

void CentredTextPath(cairo_t* cr, const Font& font, const std::string& text, double cx, double cy) {
  SelectFont(cr, font);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // The start is half the advance width left of cx, rounded so glyph origins fall on whole pixels.
  cairo_move_to(cr, std::round(cx - extents.x_advance / 2), CentredBaseline(cr, cy));
  cairo_text_path(cr, text.c_str());
}

void SpacedText(cairo_t* cr, const Font& font, const std::string& text, double cx, double cy,
                double spacing) {
  SelectFont(cr, font);
  // Starting at -spacing counts one gap fewer than letters: "AB" measures both advances plus one
  // spacing.
  double width = -spacing;
  for (const char c : text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, std::string(1, c).c_str(), &extents);
    width += extents.x_advance + spacing;
  }
  double x = std::round(cx - width / 2);
  const double baseline = CentredBaseline(cr, cy);
  for (const char c : text) {
    const std::string letter(1, c);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, letter.c_str(), &extents);
    cairo_move_to(cr, x, baseline);
    // Unlike CentredTextPath, this paints each letter straight away with the current source.
    cairo_show_text(cr, letter.c_str());
    x += extents.x_advance + spacing;
  }
}

// Moves each channel the fraction |amount| of the way to white (amount >= 0) or black, then
// rounds. For example, Shade(0xE8563F, -0.25) turns red 232 into 174 (0xAE).
Hex Shade(Hex colour, double amount) {
  Hex shaded = 0;
  for (const int shift : {16, 8, 0}) {
    const double c = Channel(colour, shift);
    const double target = amount >= 0 ? 1.0 : 0.0;
    const double mixed = c + (target - c) * std::abs(amount);
    shaded |= static_cast<Hex>(std::lround(mixed * 255)) << shift;
  }
  return shaded;
}

}  // namespace skin_generator
