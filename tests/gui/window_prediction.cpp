// The screen that the launcher's window logic predicts: both layers built as the program entry
// builds them, over the null window system, with the launcher's own resources; the first paint
// delivered; then the two layers composed over a desktop of one colour and written as a PPM. The
// window tests compare their screenshots with it.
//
//   window_prediction OUT.ppm RED GREEN BLUE
#include <cstdio>
#include <cstdlib>

#include "app/launcher_entry.h"
#include "platform/console_message_boxes.h"
#include "platform/string_table.h"
#include "testkit/null_launcher.h"
#include "tests/gui/layer_composite.h"

namespace {

class PaintingWindowSystem : public ui::NullWindowSystem {
 public:
  explicit PaintingWindowSystem(skin::Rgb desktop) : desktop_(desktop) {}

  // The loop's first turn: every shown window paints its whole client area; then the screen is
  // taken and the loop ends as if the main window had closed.
  void RunMessageLoop() override {
    for (Window& window : windows) {
      if (window.shown) window.events->OnPaint(window.screen.Bounds());
    }
    composite = gui_tests::ComposeLayers(windows.at(0), windows.at(1), desktop_);
  }

  skin::Surface composite;

 private:
  skin::Rgb desktop_;
};

std::uint8_t Channel(const char* text) {
  return static_cast<std::uint8_t>(std::strtoul(text, nullptr, 10));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: window_prediction OUT.ppm RED GREEN BLUE\n");
    return 2;
  }
  platform::ConsoleMessageBoxes quietBoxes;  // the refused list fetch's box goes to the console
  platform::SetMessageBoxPresenter(&quietBoxes);
  PaintingWindowSystem system({Channel(argv[2]), Channel(argv[3]), Channel(argv[4])});
  testkit::NullLauncher launcher(system, platform::LoadResourceString);
  app::RunWindows(launcher.context);
  if (system.composite.Width() == 0) {
    std::fprintf(stderr, "window_prediction: the window was not built\n");
    return 1;
  }
  if (!gui_tests::WritePpm(argv[1], system.composite)) {
    std::fprintf(stderr, "window_prediction: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
