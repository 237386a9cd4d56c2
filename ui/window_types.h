#pragma once
// Small value types shared by the window logic and the window-system backends.
#include <cstdint>

namespace ui {

// A top-level window as the backend names it; 0 is no window.
using WindowId = std::uint32_t;
// A timer of one window, chosen by the logic.
using TimerId = std::uint32_t;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// A window's rectangle on the screen, right and bottom exclusive.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The answer to a hit test: nowhere (the message's result 0), the caption (the system drags the
// window) or the window's default handling (the controls under the cursor get the mouse).
enum class HitResult { kNowhere, kCaption, kDefault };

enum class MouseButton { kLeft, kRight, kMiddle };

}  // namespace ui
