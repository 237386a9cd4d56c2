/*
 * Builds two review pictures by loading back the PNG files the generator wrote into the pack and
 * layout folders and painting them onto a Canvas. Load reads and decodes a file. Place converts a
 * PngImage to cairo's premultiplied form and paints it inside a kMargin border, optionally
 * enlarged. Bar composes a progress bar through skin::TALProgressBar. DrawControlSheet stacks rows
 * from SheetRow, each starting where the last ended, and DrawPreview lays controls and sample
 * labels over the window picture. Both write their canvas to a PNG with cairo.
 */
#include "preview.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas.h"
#include "pack_folder.h"
#include "platform/files.h"
#include "skin/frame_strip.h"
#include "skin/pack_ids.h"
#include "skin/progress_bar.h"

namespace skin_generator {
namespace {

constexpr int kMargin = 24;

// A missing or unreadable file throws, which main reports. Decoding is left to
// PngImage::LoadFromStream.
skin::PngImage Load(const std::filesystem::path& path) {
  const auto bytes = platform::ReadWholeFile(path.u16string());
  if (!bytes) throw std::runtime_error("cannot read " + path.string());
  skin::PngImage image;
  image.LoadFromStream(*bytes);
  return image;
}

// Paints `image` with its alpha at (x, y) of the window, enlarged `scale` times.
void Place(cairo_t* cr, const skin::PngImage& image, int x, int y, int scale = 1) {
  // A temporary canvas of the image's size holds the converted pixels and is destroyed on return,
  // after painting.
  Canvas layer(image.Width(), image.Height());
  cairo_surface_flush(layer.Surface());
  unsigned char* data = cairo_image_surface_get_data(layer.Surface());
  const int stride = cairo_image_surface_get_stride(layer.Surface());
  for (int row = 0; row < image.Height(); ++row) {
    auto* pixels =
        reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    for (int column = 0; column < image.Width(); ++column) {
      const skin::Rgba p = image.Pixel(column, row);
      // This is the inverse of Canvas::Picture: each colour is scaled by alpha with rounding. For
      // example, 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      const auto premultiply = [&](std::uint32_t c) { return (c * p.alpha + 127) / 255; };
      pixels[column] = std::uint32_t{p.alpha} << 24 | premultiply(p.red) << 16 |
                       premultiply(p.green) << 8 | premultiply(p.blue);
    }
  }
  cairo_surface_mark_dirty(layer.Surface());
  cairo_save(cr);
  // Coordinates are relative to the window, and kMargin shifts them inside the border. The scale
  // applies after the shift, so the position itself is not enlarged.
  cairo_translate(cr, kMargin + x, kMargin + y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, layer.Surface(), 0, 0);
  // Nearest filtering keeps enlarged pixels as sharp squares instead of smoothing them.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Composes the three layout pictures with skin::TALProgressBar at `position`. It then copies the
// bar's RGB buffer into a PngImage with every alpha set to 255.
skin::PngImage Bar(const std::filesystem::path& layout, const std::string& name,
                   std::int64_t position) {
  skin::TALProgressBar bar;
  bar.SetBackground(Load(layout / (name + "_bar_background.png")));
  bar.SetBar(Load(layout / (name + "_bar.png")));
  bar.SetPeak(Load(layout / (name + "_bar_peak.png")));
  bar.SetPeakX(-1);
  bar.SetPosition(position);
  skin::PngImage composed(bar.Width(), bar.Height(), false);
  for (int y = 0; y < bar.Height(); ++y) {
    for (int x = 0; x < bar.Width(); ++x) {
      const skin::Rgb p = bar.Buffer().Pixel(x, y);
      composed.SetPixel(x, y, {p.red, p.green, p.blue, 255});
    }
  }
  return composed;
}

void Label(cairo_t* cr, const std::string& text, double x, double y, double width, double size,
           Hex colour, bool right) {
  cairo_select_font_face(cr, "Liberation Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  // Right-aligned labels end at x + width, because the text's advance is subtracted from that
  // edge.
  const double left = right ? x + width - extents.x_advance : x;
  // `y` is the top of the line, and adding the font ascent gives the baseline.
  cairo_move_to(cr, kMargin + left, kMargin + y + font.ascent);
  SetColour(cr, colour);
  cairo_show_text(cr, text.c_str());
}

// One row of the control sheet: the pictures side by side, enlarged.
int SheetRow(cairo_t* cr, const std::vector<skin::PngImage>& pictures, int y, int scale) {
  int x = 0;
  int height = 0;
  for (const skin::PngImage& picture : pictures) {
    Place(cr, picture, x, y, scale);
    // Pictures and rows are 12 px apart. For example, 14 px icons at scale 4 take 56 px, so the
    // next row starts 68 px lower.
    x += picture.Width() * scale + 12;
    height = std::max(height, picture.Height() * scale);
  }
  return y + height + 12;
}

std::vector<skin::PngImage> States(const std::filesystem::path& layout, const std::string& name) {
  std::vector<skin::PngImage> states;
  // Uses the same order and suffixes that SaveButton writes.
  for (const char* state : {"_up", "_over", "_down", "_disabled"}) {
    states.push_back(Load(layout / (name + state + ".png")));
  }
  return states;
}

}  // namespace

void DrawControlSheet(const std::filesystem::path& skin_folder,
                      const std::filesystem::path& sheet) {
  const std::filesystem::path pack = skin_folder / "pack";
  const std::filesystem::path layout = skin_folder / "layout";
  Canvas canvas(900, 980);
  cairo_t* cr = canvas.Cr();
  SetColour(cr, 0x121621);
  cairo_paint(cr);
  int y = 0;
  for (const char* name : {"close", "minimise", "website", "account", "discord", "facebook"}) {
    y = SheetRow(cr, States(layout, name), y, 4);
  }
  y = SheetRow(cr, States(layout, "language_en"), y, 3);
  y = SheetRow(cr, States(layout, "language_pl"), y, 3);
  // Pack pictures are found by id. Each language adds its base to the same group and state offsets
  // that DrawPack used.
  const auto picture = [&pack](int id) { return Load(PackPicture(pack, id)); };
  for (const int base : {0, skin::kLanguageStride}) {
    const int check = base + skin::kFullCheckPictures;
    y = SheetRow(cr,
                 {picture(check + skin::kDisabledPicture), picture(check + skin::kUpPicture),
                  picture(check + skin::kOverPicture)},
                 y, 2);
    const int start = base + skin::kStartPictures;
    // 132 x 40 and 60 frames must match the strip the start frames were packed into. The row shows
    // the disabled picture, frames 0 and 12 of up, and frames 0 and 24 of over.
    const auto frames = [&](int id) { return skin::CutFrameStrip(picture(id), 132, 40, 60); };
    const std::vector<skin::PngImage> up = frames(start + skin::kUpPicture);
    const std::vector<skin::PngImage> over = frames(start + skin::kOverPicture);
    y = SheetRow(cr, {picture(start + skin::kDisabledPicture), up[0], up[12], over[0], over[24]}, y,
                 1);
  }
  // The y returned for this last row is not needed.
  SheetRow(cr, {Load(layout / "file_bar_peak.png"), Load(layout / "total_bar_peak.png")}, y, 4);
  cairo_surface_write_to_png(canvas.Surface(), sheet.string().c_str());
}

void DrawPreview(const std::filesystem::path& skin_folder, const std::filesystem::path& preview) {
  const std::filesystem::path pack = skin_folder / "pack";
  const std::filesystem::path layout = skin_folder / "layout";
  // Leaves room for an 849 x 645 window plus kMargin on every side.
  Canvas canvas(849 + 2 * kMargin, 645 + 2 * kMargin);
  cairo_t* cr = canvas.Cr();
  // A light desktop shows off the soft edges.
  SetVerticalGradient(cr, 0, canvas.Height(), {{0, 0x6F8FAF}, {1, 0x9FB4C8}});
  cairo_paint(cr);
  // The window goes first, so the controls and labels paint over it.
  Place(cr, Load(PackPicture(pack, skin::kWindowPicture)), 0, 0);
  Place(cr, Bar(layout, "file", 62), 94, 468);
  Place(cr, Bar(layout, "total", 38), 94, 500);
  Place(cr, Load(layout / "close_up.png"), 772, 149);
  Place(cr, Load(layout / "minimise_over.png"), 747, 149);
  Place(cr, Load(layout / "website_up.png"), 667, 543);
  Place(cr, Load(layout / "account_over.png"), 703, 543);
  Place(cr, Load(layout / "discord_up.png"), 738, 543);
  Place(cr, Load(PackPicture(pack, skin::kFullCheckPictures + skin::kUpPicture)), 634, 518);
  const skin::PngImage start = Load(PackPicture(pack, skin::kStartPictures + skin::kUpPicture));
  // Frame 16 is taken because its shine band starts about 41 px into the button.
  Place(cr, skin::CutFrameStrip(start, 132, 40, 60)[16], 359, 547);
  Label(cr, "File Progress", 94, 451, 120, 15, 0xB8AD8C, false);
  Label(cr, "Total Progress", 94, 483, 120, 15, 0xB8AD8C, false);
  Label(cr, "Downloading data\\textures\\terrain_04.pak", 94, 515, 542, 15, 0x818386, false);
  Label(cr, "2.41 MB/s", 631, 455, 125, 11, 0x818386, true);
  Label(cr, "412.5 MB of 1.18 GB", 601, 487, 155, 11, 0x818386, true);
  cairo_surface_write_to_png(canvas.Surface(), preview.string().c_str());
}

}  // namespace skin_generator
