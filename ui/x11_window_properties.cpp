/*
 * Wraps the Xlib calls the X11 windows share: it checks the manager selections and sets atom,
 * title and icon properties. It also copies a 24-bit surface to a drawable. PutSurface clips the
 * dirty area to the surface and widens it strip by strip into four-byte pixels through WidenRows.
 * PutPixels then sends each strip in a borrowed XImage with one XPutImage.
 */
#include "ui/x11_window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/icon_file.h"
#include "platform/invariant.h"
#include "platform/text.h"
#include "ui/window_icon.h"

namespace ui::x11 {
namespace {

// 32 bits a pixel, blue-green-red-unused: a depth-24 TrueColor image as X lays it out here.
void WidenRows(const skin::Surface& surface, const skin::Rect& area, std::vector<char>& pixels) {
  const int width = static_cast<int>(area.Width());
  // Resizing rather than reallocating lets PutSurface reuse one buffer across strips.
  pixels.resize(static_cast<std::size_t>(width) * area.Height() * 4);
  char* out = pixels.data();
  for (auto y = area.top; y < area.bottom; ++y) {
    // Starts at the area's left edge, three bytes a source pixel.
    const std::uint8_t* in = surface.Row(static_cast<int>(y)).data() + area.left * 3;
    for (int x = 0; x < width; ++x, in += 3, out += 4) {
      std::memcpy(out, in, 3);
      out[3] = 0;
    }
  }
}

}  // namespace

bool SelectionOwned(Display* display, const char* prefix) {
  // Screen 0 with prefix "_NET_WM_CM_S" gives the selection "_NET_WM_CM_S0".
  const std::string name = prefix + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
}

void SetAtomProperty(Display* display, Window window, const char* name, const char* value) {
  const Atom atom = XInternAtom(display, value, False);
  // One 32-bit item of type ATOM, replacing any earlier value.
  XChangeProperty(display, window, XInternAtom(display, name, False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&atom), 1);
}

void SetWindowTitle(Display* display, Window window, const std::u16string& caption) {
  const std::string title = platform::Utf8FromUtf16(caption);
  // WM_NAME gets the same UTF-8 bytes as _NET_WM_NAME.
  XStoreName(display, window, title.c_str());
  // The count passed is the UTF-8 byte length, not the number of characters.
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
}

void SetProgramIcon(Display* display, Window window) {
  const auto file = platform::ProgramIconFile();
  if (!file) return;
  const std::vector<unsigned long> cardinals = WindowIconCardinals(*file);
  // An icon file that yields no data leaves the property unset.
  if (cardinals.empty()) return;
  // Data of format 32 is an array of long, whatever the size of long.
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(cardinals.data()),
                  static_cast<int>(cardinals.size()));
}

void PutPixels(Display* display, Drawable target, GC gc, Visual* visual, int depth,
               const char* pixels, const skin::Rect& area) {
  const auto width = static_cast<unsigned>(area.Width());
  const auto height = static_cast<unsigned>(area.Height());
  // XPutImage only reads the pixels; the image merely borrows them.
  XImage* image =
      XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                   const_cast<char*>(pixels), width, height, 32, static_cast<int>(width) * 4);
  // A failed image ends here rather than reaching XPutImage with a null image.
  LAUNCHER_CHECK(u"x11_window_properties", image != nullptr);
  XPutImage(display, target, gc, image, 0, 0, static_cast<int>(area.left),
            static_cast<int>(area.top), width, height);
  image->data = nullptr;  // the caller owns the pixels
  XDestroyImage(image);
}

// The rows go out a strip at a time through one small buffer: widening a whole window at once
// would first touch a fresh buffer of its size.
void PutSurface(Display* display, Drawable target, GC gc, Visual* visual, int depth,
                const skin::Surface& surface, const skin::Rect& dirty) {
  constexpr std::int64_t kStripBytes = 64 * 1024;
  const skin::Rect area = dirty.Intersect(surface.Bounds());
  if (area.Empty()) return;
  // Rows a strip: width 800 is 3200 bytes a row, so 20 rows. A row wider than 64 KiB still gets a
  // strip of one.
  const std::int64_t rows = std::max<std::int64_t>(1, kStripBytes / (area.Width() * 4));
  std::vector<char> pixels;
  for (auto top = area.top; top < area.bottom; top += rows) {
    // The last strip is cut at the area's bottom.
    const skin::Rect strip{area.left, top, area.right, std::min(area.bottom, top + rows)};
    WidenRows(surface, strip, pixels);
    PutPixels(display, target, gc, visual, depth, pixels.data(), strip);
  }
  // One flush after all strips sends the queued requests together.
  XFlush(display);
}

}  // namespace ui::x11
