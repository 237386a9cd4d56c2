/*
 * Implements the window system over one Xlib display and routes each WindowId call to its
 * LayerWindow. It opens the display on construction; on failure it shows a message box and ends
 * the process. It owns the layer windows, the message dialogs and the text painter. A WindowId is
 * one plus an index into windows_. A destroyed window leaves a null slot, so later ids keep their
 * meaning. The constructor installs boxes_ as the message box presenter; the destructor restores
 * the previous one, then releases dialogs and windows before the display closes.
 */
#include "ui/x11_window_system.h"

#include <X11/Xutil.h>

#include <string>

#include "platform/message_box.h"
#include "platform/process.h"
#include "ui/native_window_system.h"
#include "ui/x11_error_report.h"
#include "ui/x11_window_properties.h"

namespace ui {

std::unique_ptr<WindowSystem> CreateNativeWindowSystem() {
  return std::make_unique<x11::X11WindowSystem>();
}

}  // namespace ui

namespace ui::x11 {
namespace {

// A display that went away ends the program at once, as Close does. Xlib's own handler calls
// exit(), whose destructors of program-wide state would race with an update run's thread that
// nobody joins then.
int EndOnLostDisplay(Display*) {
  platform::ExitProcessNow(1);
}

}  // namespace

X11WindowSystem::X11WindowSystem()
    : boxes_([this](const MessageText& message) { ShowBoxHere(message); }, [this] { Wake(); }) {
  display_ = XOpenDisplay(nullptr);
  if (!display_) {
    platform::ShowMessageBox(u"The X display cannot be opened (is DISPLAY set?).", u"Failure",
                             platform::MessageIcon::kError);
    platform::ExitProcessNow(1);
  }
  // Installed before any later request can find the display gone.
  XSetIOErrorHandler(EndOnLostDisplay);
  ReportProtocolErrors();
  // Checked once: a compositor that starts or stops later does not change which windows get alpha.
  composited_ = SelectionOwned(display_, "_NET_WM_CM_S");
  previousBoxes_ = platform::SetMessageBoxPresenter(&boxes_);
}

X11WindowSystem::~X11WindowSystem() {
  boxes_.Close();
  platform::SetMessageBoxPresenter(previousBoxes_);
  // Dialogs and windows go before XCloseDisplay, since both use the display.
  dialogs_.clear();
  windows_.clear();
  XCloseDisplay(display_);
}

LayerWindow* X11WindowSystem::Find(WindowId window) const {
  // Id 0 and ids past the end give null, and so does a destroyed window's reset slot.
  if (window == 0 || window > windows_.size()) return nullptr;
  return windows_[window - 1].get();
}

WindowId X11WindowSystem::IdOf(Window handle) const {
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i] && windows_[i]->Handle() == handle) return static_cast<WindowId>(i + 1);
  }
  // 0 when no live window has that handle.
  return 0;
}

WindowId X11WindowSystem::CreateLayerWindow(const LayerWindowSpec& spec, WindowEvents& events) {
  // The main window is the one with id 1.
  const LayerWindow* main = Find(1);
  const Window owner = spec.ownedByMain && main ? main->Handle() : None;
  // Only the background carries per-pixel alpha; the foreground is a shaped 24-bit surface.
  const bool argb = composited_ && owner == None;
  windows_.push_back(std::make_unique<LayerWindow>(display_, events, spec.clientWidth,
                                                   spec.clientHeight, argb, owner, spec.caption));
  // The new id is the vector's size: the third window created is id 3. The vector only grows, so
  // ids are never reused.
  return static_cast<WindowId>(windows_.size());
}

void X11WindowSystem::DestroyLayerWindow(WindowId window) {
  if (Find(window)) windows_[window - 1].reset();
  // A drag of a destroyed window is dropped.
  if (drag_ && drag_->window == window) drag_.reset();
}

void X11WindowSystem::ShowLayerWindow(WindowId window) {
  if (LayerWindow* layer = Find(window)) layer->Show();
}

void X11WindowSystem::SetAlphaBitmap(WindowId window, const AlphaBitmap& bitmap) {
  if (LayerWindow* layer = Find(window)) layer->SetAlphaBitmap(bitmap);
}

void X11WindowSystem::SetRegion(WindowId window, const PixelRegion& region) {
  if (LayerWindow* layer = Find(window)) layer->SetRegion(region);
}

void X11WindowSystem::EnableWhiteColourKey(WindowId window) {
  if (LayerWindow* layer = Find(window)) layer->EnableWhiteColourKey();
}

void X11WindowSystem::Present(WindowId window, const skin::Surface& surface,
                              const skin::Rect& dirty) {
  if (LayerWindow* layer = Find(window)) layer->Present(surface, dirty);
}

void X11WindowSystem::Invalidate(WindowId window, const skin::Rect& area) {
  if (LayerWindow* layer = Find(window)) layer->Invalidate(area);
}

std::optional<ScreenRect> X11WindowSystem::WindowRect(WindowId window) const {
  const LayerWindow* layer = Find(window);
  if (!layer) return std::nullopt;
  Window root = None;
  Window child = None;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  // XGetGeometry's x and y are relative to the parent. Translating the origin to the root
  // overwrites them with screen coordinates.
  if (!XGetGeometry(display_, layer->Handle(), &root, &x, &y, &width, &height, &border, &depth) ||
      !XTranslateCoordinates(display_, layer->Handle(), root, 0, 0, &x, &y, &child)) {
    return std::nullopt;
  }
  return ScreenRect{x, y, x + static_cast<int>(width), y + static_cast<int>(height)};
}

void X11WindowSystem::MoveWindowTo(WindowId window, int left, int top) {
  LayerWindow* layer = Find(window);
  const std::optional<ScreenRect> rect = WindowRect(window);
  if (!layer || !rect) return;
  // The window is raised even when it does not move.
  XRaiseWindow(display_, layer->Handle());
  // As on every system, a window put where it already is reports no move.
  if (rect->left == left && rect->top == top) return;
  XMoveWindow(display_, layer->Handle(), left, top);
  XFlush(display_);
  // Only a real move reports OnMoved.
  layer->Events().OnMoved();
}

bool X11WindowSystem::IsWindowEnabled(WindowId window) const {
  // A window counts as enabled exactly while it exists.
  return Find(window) != nullptr;
}

// A window manager iconifies on request; with none there is no icon to go to, and the windows are
// only hidden, as the user asked.
void X11WindowSystem::MinimiseApplication() {
  // Asked on every call, so a window manager started since construction is seen.
  const bool managed = SelectionOwned(display_, "WM_S");
  for (const auto& layer : windows_) {
    if (!layer) continue;
    if (managed) {
      XIconifyWindow(display_, layer->Handle(), DefaultScreen(display_));
    } else {
      XUnmapWindow(display_, layer->Handle());
    }
  }
  XFlush(display_);
}

void X11WindowSystem::CloseMainWindow() {
  // The windows are only unmapped; they stay in windows_ until destroyed.
  running_ = false;
  for (const auto& layer : windows_) {
    if (layer) XUnmapWindow(display_, layer->Handle());
  }
  XFlush(display_);
}

bool X11WindowSystem::InstallPrivateFont(std::span<const std::byte> font) {
  return text_.Install(font);
}

TextPainter& X11WindowSystem::Text() {
  return text_;
}

}  // namespace ui::x11
