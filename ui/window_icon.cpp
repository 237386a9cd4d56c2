/*
 * Turns an icon file into the flat list that _NET_WM_ICON expects. Each entry is decoded as PNG or
 * as a bitmap, and any entry that fails is skipped. Each picture that is read adds its width, its
 * height and then its pixels.
 */
#include "ui/window_icon.h"

#include <cstdint>
#include <optional>

#include "platform/exception.h"
#include "platform/icon_file.h"
#include "skin/png_image.h"

namespace ui {
namespace {

std::optional<std::vector<std::uint32_t>> PngPixels(const platform::IconEntry& entry) {
  skin::PngImage picture;
  try {
    picture.LoadFromStream(entry.bytes);
  } catch (const platform::Exception&) {
    return std::nullopt;  // a damaged picture: the window goes without this size
  }
  // A picture whose decoded size differs from its directory entry is dropped, so the written width
  // and height always match the pixel count.
  if (picture.Width() != entry.width || picture.Height() != entry.height) return std::nullopt;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height));
  for (int y = 0; y < entry.height; ++y) {
    for (int x = 0; x < entry.width; ++x) {
      const skin::Rgba colour = picture.Pixel(x, y);
      // Packs the channels as 0xAARRGGBB. For example, opaque red (255, 0, 0, alpha 255) becomes
      // 0xFFFF0000.
      pixels.push_back(std::uint32_t{colour.alpha} << 24 | std::uint32_t{colour.red} << 16 |
                       std::uint32_t{colour.green} << 8 | colour.blue);
    }
  }
  return pixels;
}

}  // namespace

std::vector<unsigned long> WindowIconCardinals(std::span<const std::byte> iconFile) {
  std::vector<unsigned long> cardinals;
  for (const platform::IconEntry& entry : platform::IconEntries(iconFile)) {
    const auto pixels = entry.png ? PngPixels(entry) : platform::BitmapPixels(entry);
    if (!pixels) continue;
    // Each picture adds 2 + width × height values; for example, a 16×16 picture adds 258.
    cardinals.push_back(static_cast<unsigned long>(entry.width));
    cardinals.push_back(static_cast<unsigned long>(entry.height));
    cardinals.insert(cardinals.end(), pixels->begin(), pixels->end());
  }
  return cardinals;
}

}  // namespace ui
