#include "ui/null_window_system.h"

#include <cassert>

namespace ui {

void NullTextPainter::DrawText(skin::Surface& /*target*/, const skin::Rect& box,
                               const skin::Rect& /*clip*/, std::u16string_view text,
                               const FontSpec& font, TextAlign align) {
  // The text is copied into a std::u16string, since the view passed in need not outlive the call.
  drawn.push_back({box, std::u16string(text), font, align});
}

void NullTaskbar::SetProgressValue(std::int64_t completedValue, std::int64_t totalValue) {
  completed = completedValue;
  total = totalValue;
}

void NullTaskbar::SetProgressState(engine::TaskbarState state) {
  states.push_back(state);
}

WindowId NullWindowSystem::CreateLayerWindow(const LayerWindowSpec& spec, WindowEvents& events) {
  Window window;
  window.spec = spec;
  window.events = &events;
  // Centres the window on the fixed screen: a 400 x 300 client area gets left (1920 - 400) / 2 =
  // 760 and top (1080 - 300) / 2 = 390.
  const int left = (kScreenWidth - spec.clientWidth) / 2;
  const int top = (kScreenHeight - spec.clientHeight) / 2;
  window.rect = {left, top, left + spec.clientWidth, top + spec.clientHeight};
  window.screen = skin::Surface(spec.clientWidth, spec.clientHeight);
  windows.push_back(std::move(window));
  // The id is the vector's new size, so the first window is 1 and no window is ever 0.
  return static_cast<WindowId>(windows.size());
}

void NullWindowSystem::ShowLayerWindow(WindowId window) {
  Get(window).shown = true;
}

void NullWindowSystem::SetAlphaBitmap(WindowId window, const AlphaBitmap& bitmap) {
  Window& target = Get(window);
  target.hasAlphaBitmap = true;
  target.alphaBitmap = bitmap;
  // The window keeps its top-left corner and takes the bitmap's size.
  target.rect.right = target.rect.left + bitmap.width;
  target.rect.bottom = target.rect.top + bitmap.height;
}

void NullWindowSystem::SetRegion(WindowId window, const PixelRegion& region) {
  Get(window).hasRegion = true;
  Get(window).region = region;
}

void NullWindowSystem::EnableWhiteColourKey(WindowId window) {
  Get(window).whiteColourKey = true;
}

void NullWindowSystem::Present(WindowId window, const skin::Surface& surface,
                               const skin::Rect& dirty) {
  Window& target = Get(window);
  if (target.screen.Width() != surface.Width() || target.screen.Height() != surface.Height()) {
    target.screen.Resize(surface.Width(), surface.Height());
  }
  // Only the part of the dirty rectangle that lies on the surface is copied; the rest of the
  // recorded screen keeps its earlier pixels.
  const skin::Rect area = dirty.Intersect(surface.Bounds());
  for (auto y = area.top; y < area.bottom; ++y) {
    for (auto x = area.left; x < area.right; ++x) {
      target.screen.SetPixel(static_cast<int>(x), static_cast<int>(y),
                             surface.Pixel(static_cast<int>(x), static_cast<int>(y)));
    }
  }
  ++target.presents;
}

void NullWindowSystem::Invalidate(WindowId window, const skin::Rect& area) {
  Get(window).invalidated.push_back(area);
}

std::optional<ScreenRect> NullWindowSystem::WindowRect(WindowId window) const {
  return windows.at(window - 1).rect;
}

void NullWindowSystem::MoveWindowTo(WindowId window, int left, int top) {
  // Recorded before the check, so a move to the current place still shows in moves.
  moves.push_back({window, left, top});
  ScreenRect& rect = Get(window).rect;
  // As on a real system, a window put where it already is does not report a move.
  if (rect.left == left && rect.top == top) return;
  // Keeps the size: {760, 390, 1160, 690} moved to (0, 0) becomes {0, 0, 400, 300}.
  rect = {left, top, left + rect.right - rect.left, top + rect.bottom - rect.top};
  Get(window).events->OnMoved();
}

bool NullWindowSystem::IsWindowEnabled(WindowId window) const {
  return windows.at(window - 1).enabled;
}

void NullWindowSystem::StartTimer(WindowId window, TimerId timer, std::uint32_t interval) {
  Get(window).timers[timer] = interval;
}

void NullWindowSystem::StopTimer(WindowId window, TimerId timer) {
  Get(window).timers.erase(timer);
}

void NullWindowSystem::Wake() {
  ++wakes;
}

bool NullWindowSystem::InstallPrivateFont(std::span<const std::byte> font) {
  if (refuseFonts) return false;
  fonts.emplace_back(font.begin(), font.end());
  return true;
}

std::unique_ptr<engine::TaskbarSink> NullWindowSystem::CreateTaskbar(WindowId /*mainWindow*/) {
  if (!hasTaskbar) return nullptr;
  auto made = std::make_unique<NullTaskbar>();
  // The caller owns the taskbar; the raw pointer only lets a test inspect it and must not be used
  // after the caller destroys it.
  taskbar = made.get();
  return made;
}

std::unique_ptr<NewsBrowser> NullWindowSystem::CreateNewsBrowser(WindowId /*parent*/,
                                                                 const skin::Rect& bounds,
                                                                 NewsBrowserEvents& events) {
  if (!hasBrowser) return nullptr;
  auto made = std::make_unique<NullNewsBrowser>();
  browser = made.get();
  browserEvents = &events;
  browserBounds = bounds;
  return made;
}

void NullWindowSystem::ExitProcess(int code) {
  throw ProcessExit{code};
}

}  // namespace ui
