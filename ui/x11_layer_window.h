#pragma once
// One top-level layer window on X11: the background (the skin with per-pixel alpha under a
// compositing manager, else its opaque pixels in a shape) or the foreground (a 24-bit surface in a
// shape made of its region minus its pure white pixels). Used only by x11_* sources.
#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "skin/surface.h"
#include "ui/alpha_bitmap.h"
#include "ui/pixel_region.h"
#include "ui/window_events.h"

namespace ui::x11 {

// Milliseconds of the monotonic clock.
std::uint64_t NowMs();

struct Timer {
  std::uint32_t interval = 0;
  std::uint64_t due = 0;  // monotonic milliseconds
};

class LayerWindow {
 public:
  // `argb`: a 32-bit visual with alpha (a compositing manager runs); `owner`: the main window
  // this one stays above, or None for the main window itself.
  LayerWindow(Display* display, WindowEvents& events, int width, int height, bool argb,
              Window owner, const std::u16string& caption);
  ~LayerWindow();
  LayerWindow(const LayerWindow&) = delete;
  LayerWindow& operator=(const LayerWindow&) = delete;

  Window Handle() const { return window_; }
  WindowEvents& Events() const { return events_; }
  void Show();
  // Gives the main window its program icon, once: the first paint does not wait for the icon's
  // conversion.
  void SetIconOnce();
  void SetAlphaBitmap(const AlphaBitmap& bitmap);
  void SetRegion(const PixelRegion& region);
  void EnableWhiteColourKey();
  void Present(const skin::Surface& surface, const skin::Rect& dirty);
  // Collects areas to paint; PaintPending hands them to the logic in one OnPaint.
  void Invalidate(const skin::Rect& area);
  void PaintPending();
  bool HasPending() const { return pending_.has_value(); }
  // Copies the area of what the window shows to the screen again (an expose).
  void Redraw(const skin::Rect& area);
  std::map<std::uint32_t, Timer>& Timers() { return timers_; }

 private:
  void CreateWindow(int width, int height, bool argb, Window owner);
  void SetHints(Window owner, const std::u16string& caption);
  void UpdateShape();

  Display* display_;
  WindowEvents& events_;
  Window window_ = None;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = None;
  Pixmap background_ = None;
  GC gc_ = nullptr;
  skin::Surface shown_;  // what the window shows (from the first Present), for redraws and the
                         // colour key's shape
  std::optional<PixelRegion> region_;
  bool colourKey_ = false;
  bool iconPending_ = false;
  std::vector<RegionRun> shape_;
  std::optional<skin::Rect> pending_;
  std::map<std::uint32_t, Timer> timers_;
};

}  // namespace ui::x11
