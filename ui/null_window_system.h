#pragma once
// The null window system: it shows nothing and records what the window logic asked of it, so the
// logic runs and is tested without a screen. Events are fed back by calling the logic directly.
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "ui/window_system.h"

namespace ui {

// Records every text drawn; draws nothing.
class NullTextPainter : public TextPainter {
 public:
  struct Drawn {
    skin::Rect box;
    std::u16string text;
    FontSpec font;
    TextAlign align = TextAlign::kLeft;
  };
  void DrawText(skin::Surface& target, const skin::Rect& box, const skin::Rect& clip,
                std::u16string_view text, const FontSpec& font, TextAlign align) override;
  std::vector<Drawn> drawn;
};

// A browser that navigates nowhere; a test sets its state and fires the events itself.
class NullNewsBrowser : public NewsBrowser {
 public:
  void Navigate(std::u16string_view url) override { navigated.emplace_back(url); }
  void Show() override { shown = true; }
  void BringToFront() override { ++broughtToFront; }
  std::u16string LocationUrl() const override { return location; }
  int ReadyState() const override { return readyState; }

  std::vector<std::u16string> navigated;
  bool shown = false;
  int broughtToFront = 0;
  std::u16string location;
  int readyState = 0;
};

class NullTaskbar : public engine::TaskbarSink {
 public:
  void SetProgressValue(std::int64_t completed, std::int64_t total) override;
  void SetProgressState(engine::TaskbarState state) override;
  std::vector<engine::TaskbarState> states;  // guarded by nothing: tests read it after the run
  std::int64_t completed = 0;
  std::int64_t total = 0;
};

class NullWindowSystem : public WindowSystem {
 public:
  struct Window {
    LayerWindowSpec spec;
    WindowEvents* events = nullptr;
    bool shown = false;
    bool destroyed = false;
    ScreenRect rect;
    bool enabled = true;
    bool hasAlphaBitmap = false;
    AlphaBitmap alphaBitmap;
    bool hasRegion = false;
    PixelRegion region;
    bool whiteColourKey = false;
    skin::Surface screen;  // what Present copied
    int presents = 0;
    std::vector<skin::Rect> invalidated;
    std::map<TimerId, std::uint32_t> timers;  // running timers and their intervals
  };

  // Screen size used to centre new windows.
  static constexpr int kScreenWidth = 1920;
  static constexpr int kScreenHeight = 1080;

  WindowId CreateLayerWindow(const LayerWindowSpec& spec, WindowEvents& events) override;
  void DestroyLayerWindow(WindowId window) override { Get(window).destroyed = true; }
  void ShowLayerWindow(WindowId window) override;
  void SetAlphaBitmap(WindowId window, const AlphaBitmap& bitmap) override;
  void SetRegion(WindowId window, const PixelRegion& region) override;
  void EnableWhiteColourKey(WindowId window) override;
  void Present(WindowId window, const skin::Surface& surface, const skin::Rect& dirty) override;
  void Invalidate(WindowId window, const skin::Rect& area) override;
  std::optional<ScreenRect> WindowRect(WindowId window) const override;
  void MoveWindowTo(WindowId window, int left, int top) override;
  bool IsWindowEnabled(WindowId window) const override;
  void StartTimer(WindowId window, TimerId timer, std::uint32_t interval) override;
  void StopTimer(WindowId window, TimerId timer) override;
  void MinimiseApplication() override { ++minimised; }
  void CloseMainWindow() override { mainClosed = true; }
  // Returns at once: the tests drive the events themselves.
  void RunMessageLoop() override { ++messageLoops; }
  void SetWakeHandler(std::function<void()> drain) override { wakeHandler = std::move(drain); }
  // Counts the wake; the test (or its pump) calls the handler on the window thread.
  void Wake() override;
  bool InstallPrivateFont(std::span<const std::byte> font) override;
  TextPainter& Text() override { return text; }
  std::unique_ptr<engine::TaskbarSink> CreateTaskbar(WindowId mainWindow) override;
  std::unique_ptr<NewsBrowser> CreateNewsBrowser(WindowId parent, const skin::Rect& bounds,
                                                 NewsBrowserEvents& events) override;
  void OpenUrl(std::u16string_view url) override { opened.emplace_back(url); }
  // Throws ProcessExit, so a test sees the code and the logic stops there as it would.
  [[noreturn]] void ExitProcess(int code) override;

  Window& Get(WindowId window) { return windows.at(window - 1); }

  std::vector<Window> windows;  // window id - 1
  NullTextPainter text;
  struct Move {
    WindowId window = 0;
    int left = 0;
    int top = 0;
    bool operator==(const Move&) const = default;
  };
  std::vector<Move> moves;  // every MoveWindowTo, in order
  int minimised = 0;
  bool mainClosed = false;
  int messageLoops = 0;
  std::function<void()> wakeHandler;
  std::atomic<int> wakes{0};
  std::vector<std::vector<std::byte>> fonts;  // the installed fonts' bytes
  bool refuseFonts = false;
  bool hasTaskbar = true;
  NullTaskbar* taskbar = nullptr;  // the last one made, owned by the logic
  bool hasBrowser = true;
  NullNewsBrowser* browser = nullptr;  // the last one made, owned by the logic
  NewsBrowserEvents* browserEvents = nullptr;
  skin::Rect browserBounds;
  std::vector<std::u16string> opened;
};

// What NullWindowSystem::ExitProcess throws.
struct ProcessExit {
  int code = 0;
};

}  // namespace ui
