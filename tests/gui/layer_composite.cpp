/*
 * Predicts the picture a compositing desktop shows of two windows handed to the null window
 * system. ComposeLayers visits each pixel of the background's alpha bitmap. Where ForegroundShows
 * finds the foreground covering that spot, it takes the foreground pixel; elsewhere Over blends
 * the background's premultiplied pixel onto a one-colour desktop. WritePpm saves the result.
 */
#include "tests/gui/layer_composite.h"

#include <cassert>
#include <cstdint>
#include <fstream>

namespace gui_tests {
namespace {

// A compositor's OVER with a premultiplied source: source + below x (1 - alpha).
std::uint8_t Over(std::uint8_t premultiplied, std::uint8_t alpha, std::uint8_t below) {
  // Adding 127 rounds the division to nearest: premultiplied 0, alpha 128 over 255 gives (32385 +
  // 127) / 255 = 127.
  return static_cast<std::uint8_t>(premultiplied + (below * (255 - alpha) + 127) / 255);
}

skin::Rgb BackgroundPixel(const ui::AlphaBitmap& bitmap, int x, int y, skin::Rgb desktop) {
  // Each row holds 4 bytes per pixel in blue, green, red, alpha order, hence indices 2, 1 and 0
  // below.
  const auto pixel = bitmap.Row(y).subspan(static_cast<std::size_t>(x) * 4, 4);
  return {Over(pixel[2], pixel[3], desktop.red), Over(pixel[1], pixel[3], desktop.green),
          Over(pixel[0], pixel[3], desktop.blue)};
}

// Whether the foreground covers its client pixel (x, y) with a colour of its own.
bool ForegroundShows(const ui::NullWindowSystem::Window& foreground, int x, int y) {
  if (x < 0 || y < 0 || x >= foreground.screen.Width() || y >= foreground.screen.Height()) {
    return false;
  }
  if (!foreground.region.Contains(x, y)) return false;
  // With the white colour key, pure white pixels let the background through.
  return !foreground.whiteColourKey || foreground.screen.Pixel(x, y) != skin::Rgb{255, 255, 255};
}

}  // namespace

skin::Surface ComposeLayers(const ui::NullWindowSystem::Window& background,
                            const ui::NullWindowSystem::Window& foreground, skin::Rgb desktop) {
  assert(background.hasAlphaBitmap && foreground.hasRegion);
  const ui::AlphaBitmap& bitmap = background.alphaBitmap;
  // This maps background coordinates into foreground client coordinates: a background at left 100
  // and a foreground at 120 give dx = -20, so background x 30 is foreground x 10.
  const int dx = background.rect.left - foreground.rect.left;
  const int dy = background.rect.top - foreground.rect.top;
  skin::Surface picture(bitmap.width, bitmap.height);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      picture.SetPixel(x, y,
                       ForegroundShows(foreground, x + dx, y + dy)
                           ? foreground.screen.Pixel(x + dx, y + dy)
                           : BackgroundPixel(bitmap, x, y, desktop));
    }
  }
  return picture;
}

bool WritePpm(const std::string& path, const skin::Surface& picture) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.Width() << ' ' << picture.Height() << "\n255\n";
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const skin::Rgb pixel = picture.Pixel(x, y);
      out.put(static_cast<char>(pixel.red)).put(static_cast<char>(pixel.green));
      out.put(static_cast<char>(pixel.blue));
    }
  }
  // Flushing reports any failed write through the stream state.
  return static_cast<bool>(out.flush());
}

}  // namespace gui_tests
