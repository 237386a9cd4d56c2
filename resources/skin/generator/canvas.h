#pragma once
// Drawing helpers of the skin generator over cairo: a canvas that turns into a PngImage, rounded
// shapes, gradients, text and a blur for soft shadows.
#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "skin/png_image.h"

namespace skin_generator {

// A colour as 0xRRGGBB.
using Hex = std::uint32_t;

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* Cr() const { return cr_; }
  cairo_surface_t* Surface() const { return surface_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Blurs every channel with three box passes of `radius` pixels (close to a Gaussian).
  void Blur(int radius);
  // The picture with straight (not premultiplied) alpha. Pure white becomes 254 grey: the window's
  // foreground layer treats pure white as see-through.
  skin::PngImage Picture() const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void SetColour(cairo_t* cr, Hex colour, double alpha = 1.0);
void AddStop(cairo_pattern_t* pattern, double offset, Hex colour, double alpha = 1.0);
// A vertical gradient from y0 to y1 through the stops (offset, colour), set as the source.
void SetVerticalGradient(cairo_t* cr, double y0, double y1,
                         std::initializer_list<std::pair<double, Hex>> stops);
void RoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius);

struct Font {
  const char* family;
  bool bold;
  double size;
};

// Lays out `text` (UTF-8) centred on (cx, cy) as a path; the caller fills or strokes it.
void CentredTextPath(cairo_t* cr, const Font& font, const std::string& text, double cx, double cy);
// Shows ASCII `text` centred on (cx, cy) with `spacing` extra pixels between letters.
void SpacedText(cairo_t* cr, const Font& font, const std::string& text, double cx, double cy,
                double spacing);

// Lighter or darker by `amount` in -1..1 (towards white or black).
Hex Shade(Hex colour, double amount);

}  // namespace skin_generator
