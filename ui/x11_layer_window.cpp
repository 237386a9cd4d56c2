#include "ui/x11_layer_window.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>

#include <algorithm>

#include "ui/x11_window_properties.h"

namespace ui::x11 {
namespace {

// A TrueColor visual of depth 32 whose Render format has an alpha channel.
Visual* ArgbVisual(Display* display) {
  XVisualInfo info{};
  if (!XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info)) return nullptr;
  XRenderPictFormat* format = XRenderFindVisualFormat(display, info.visual);
  return format && format->direct.alphaMask != 0 ? info.visual : nullptr;
}

// The window manager's hints of the Motif era: the second field's 0 asks for no decorations.
void RemoveDecorations(Display* display, Window window) {
  const long hints[5] = {2, 0, 0, 0, 0};
  const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, atom, atom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

// Sets the window's shape to the runs: one rectangle of one row each.
void SetShape(Display* display, Window window, const std::vector<RegionRun>& runs) {
  std::vector<XRectangle> rectangles;
  rectangles.reserve(runs.size());
  for (const RegionRun& run : runs) {
    rectangles.push_back({static_cast<short>(run.left), static_cast<short>(run.y),
                          static_cast<unsigned short>(run.right - run.left), 1});
  }
  XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rectangles.data(),
                          static_cast<int>(rectangles.size()), ShapeSet, Unsorted);
}

}  // namespace

LayerWindow::LayerWindow(Display* display, WindowEvents& events, int width, int height, bool argb,
                         Window owner, const std::u16string& caption)
    : display_(display), events_(events) {
  CreateWindow(std::max(width, 1), std::max(height, 1), argb, owner);
  SetHints(owner, caption);
}

LayerWindow::~LayerWindow() {
  if (gc_) XFreeGC(display_, gc_);
  XDestroyWindow(display_, window_);
  if (background_ != None) XFreePixmap(display_, background_);
  if (colormap_ != None) XFreeColormap(display_, colormap_);
}

void LayerWindow::CreateWindow(int width, int height, bool argb, Window owner) {
  const int screen = DefaultScreen(display_);
  const Window root = RootWindow(display_, screen);
  visual_ = argb ? ArgbVisual(display_) : nullptr;
  depth_ = visual_ ? 32 : DefaultDepth(display_, screen);
  if (!visual_) visual_ = DefaultVisual(display_, screen);
  XSetWindowAttributes attributes{};
  colormap_ = XCreateColormap(display_, root, visual_, AllocNone);
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;
  attributes.background_pixel = 0;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          LeaveWindowMask | StructureNotifyMask;
  const int left = (DisplayWidth(display_, screen) - width) / 2;
  const int top = (DisplayHeight(display_, screen) - height) / 2;
  window_ = XCreateWindow(display_, root, left, top, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, depth_, InputOutput, visual_,
                          CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attributes);
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  if (owner != None) XSetTransientForHint(display_, window_, owner);
}

void LayerWindow::SetHints(Window owner, const std::u16string& caption) {
  SetWindowTitle(display_, window_, caption);
  XSizeHints position{};
  position.flags = USPosition | PPosition;
  XSetWMNormalHints(display_, window_, &position);
  Atom close = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display_, window_, &close, 1);
  RemoveDecorations(display_, window_);
  // The main window owns the taskbar entry and its icon; the windows it owns have none.
  if (owner == None) {
    iconPending_ = true;
  } else {
    SetAtomProperty(display_, window_, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
  }
}

void LayerWindow::Show() {
  XMapRaised(display_, window_);
  XFlush(display_);
}

void LayerWindow::SetIconOnce() {
  if (!iconPending_) return;
  iconPending_ = false;
  SetProgramIcon(display_, window_);
  XFlush(display_);
}

void LayerWindow::SetAlphaBitmap(const AlphaBitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return;
  XResizeWindow(display_, window_, static_cast<unsigned>(bitmap.width),
                static_cast<unsigned>(bitmap.height));
  if (background_ != None) XFreePixmap(display_, background_);
  background_ = XCreatePixmap(display_, window_, static_cast<unsigned>(bitmap.width),
                              static_cast<unsigned>(bitmap.height), static_cast<unsigned>(depth_));
  // Premultiplied blue-green-red-alpha is the ARGB visual's own layout; a depth-24 visual ignores
  // the alpha byte and shows the colours over black, which the shape then cuts to the skin.
  PutPixels(display_, background_, gc_, visual_, depth_,
            reinterpret_cast<const char*>(bitmap.bytes.data()),
            {0, 0, bitmap.width, bitmap.height});
  XSetWindowBackgroundPixmap(display_, window_, background_);
  pending_.reset();
  if (depth_ != 32) {
    shape_ = OpaqueRuns(bitmap);
    SetShape(display_, window_, shape_);
  }
  XClearWindow(display_, window_);
  XFlush(display_);
}

void LayerWindow::SetRegion(const PixelRegion& region) {
  region_ = region;
  UpdateShape();
}

void LayerWindow::EnableWhiteColourKey() {
  colourKey_ = true;
  UpdateShape();
}

// The shape is set again only when it changed: a shape change makes the server expose the window.
void LayerWindow::UpdateShape() {
  if (!region_) return;
  std::vector<RegionRun> runs = colourKey_ ? RunsOutsideWhite(*region_, shown_) : region_->Runs();
  if (runs == shape_ && !shape_.empty()) return;
  shape_ = std::move(runs);
  SetShape(display_, window_, shape_);
}

void LayerWindow::Present(const skin::Surface& surface, const skin::Rect& dirty) {
  if (background_ != None) return;  // the layer shows its skin picture
  const skin::Rect area = dirty.Intersect(surface.Bounds());
  if (area.Empty()) return;
  // The copy is made at the first paint: a layer that never paints keeps none. A first paint of
  // the whole surface overwrites every byte, which need not be cleared before.
  const bool fresh = shown_.Width() != surface.Width() || shown_.Height() != surface.Height();
  if (fresh && area == surface.Bounds()) {
    shown_.ResizeForOverwrite(surface.Width(), surface.Height());
  } else if (fresh) {
    shown_.Resize(surface.Width(), surface.Height());
  }
  // The shape follows the white pixels: it is worked out again only when one became or stopped
  // being white, not for every progress step.
  const bool keyChanged = colourKey_ && (fresh || WhitenessChanged(shown_, surface, area));
  for (auto y = area.top; y < area.bottom; ++y) {
    const auto from = surface.Row(static_cast<int>(y)).subspan(area.left * 3, area.Width() * 3);
    std::copy(from.begin(), from.end(), shown_.Row(static_cast<int>(y)).begin() + area.left * 3);
  }
  if (keyChanged) UpdateShape();
  Redraw(area);
}

void LayerWindow::Redraw(const skin::Rect& dirty) {
  const skin::Rect area = dirty.Intersect(shown_.Bounds());
  // A layer with a skin picture is drawn by the server from its background pixmap.
  if (area.Empty() || background_ != None) return;
  PutSurface(display_, window_, gc_, visual_, depth_, shown_, area);
}

void LayerWindow::Invalidate(const skin::Rect& area) {
  // A layer with a skin picture is not painted by the logic, as a layered window on Windows is not.
  if (background_ != None) return;
  pending_ = pending_ ? pending_->Union(area) : area;
}

void LayerWindow::PaintPending() {
  if (!pending_) return;
  const skin::Rect area = *pending_;
  pending_.reset();
  events_.OnPaint(area);
}

}  // namespace ui::x11
