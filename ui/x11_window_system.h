#pragma once
// The X11 window system: Xlib with the Shape and Render extensions, FreeType text. Included only by
// x11_* sources (the launcher's Linux entry makes one through ui/native_window_system.h).
#include <X11/Xlib.h>

#include <atomic>
#include <memory>
#include <vector>

#include "ui/message_box_queue.h"
#include "ui/window_system.h"
#include "ui/x11_layer_window.h"
#include "ui/x11_message_dialog.h"
#include "ui/x11_text_painter.h"

namespace ui::x11 {

// A pipe the event loop watches: Wake writes a byte from any thread.
class WakePipe {
 public:
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
  int ReadEnd() const { return fds_[0]; }
  void Wake();
  // Empties the pipe; true when a wake was pending.
  bool Drain();

 private:
  int fds_[2] = {-1, -1};
  std::atomic<bool> pending_{false};
};

// A drag of both layers by the caption: the pointer's and the window's start.
struct Drag {
  WindowId window = 0;
  Point pointer;
  Point origin;
};

class X11WindowSystem : public WindowSystem {
 public:
  // Opens the display named by DISPLAY; construct, use and destroy on the window thread.
  X11WindowSystem();
  ~X11WindowSystem() override;

  WindowId CreateLayerWindow(const LayerWindowSpec& spec, WindowEvents& events) override;
  void DestroyLayerWindow(WindowId window) override;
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

  void MinimiseApplication() override;
  void CloseMainWindow() override;
  void RunMessageLoop() override;
  void SetWakeHandler(std::function<void()> drain) override;
  void Wake() override;

  bool InstallPrivateFont(std::span<const std::byte> font) override;
  TextPainter& Text() override;

  std::unique_ptr<engine::TaskbarSink> CreateTaskbar(WindowId mainWindow) override;
  std::unique_ptr<NewsBrowser> CreateNewsBrowser(WindowId parent, const skin::Rect& bounds,
                                                 NewsBrowserEvents& events) override;
  void OpenUrl(std::u16string_view url) override;
  [[noreturn]] void ExitProcess(int code) override;

 private:
  LayerWindow* Find(WindowId window) const;
  WindowId IdOf(Window handle) const;
  void Dispatch(XEvent& event);
  void OnButton(WindowId id, const XButtonEvent& event, bool pressed);
  void OnMotion(WindowId id, const XMotionEvent& event);
  void OnClientMessage(WindowId id, const XClientMessageEvent& event);
  void WaitForInput();
  void FireTimers();
  void HandleWake();
  void PaintLayers();
  // Runs the loop's rounds until `done` says so.
  void Pump(const std::function<bool()>& done);

  // Message boxes (x11_message_boxes.cpp): every box is a dialog of the window thread, modal for
  // the layers while it is up.
  struct OpenBox {
    std::unique_ptr<MessageDialog> dialog;
    std::shared_ptr<BoxRequest> request;  // null for a box of the window thread itself
  };
  void ShowBoxHere(const MessageText& message);
  MessageDialog& OpenDialog(const MessageText& message, std::shared_ptr<BoxRequest> request);
  void OpenRequestedBoxes();
  void CloseAnsweredBoxes();
  void CloseBoxesOfOtherThreads();
  MessageDialog* DialogOf(Window handle) const;

  Display* display_ = nullptr;
  bool composited_ = false;
  std::vector<std::unique_ptr<LayerWindow>> windows_;  // WindowId n is windows_[n - 1]
  bool running_ = false;
  std::optional<Drag> drag_;
  WakePipe wake_;
  std::function<void()> drain_;
  FreeTypeTextPainter text_;
  std::vector<OpenBox> dialogs_;
  MessageBoxQueue boxes_;
  platform::MessageBoxPresenter* previousBoxes_ = nullptr;
};

}  // namespace ui::x11
