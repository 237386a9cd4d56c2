// Time from nothing to both layers of the window built and the foreground's first full paint
// composed, over the null window system (no screen: what the window logic itself costs), against
// decoding the skin picture from the pack once, the one piece of work no window can skip.
//
//   window_startup [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/language_texts.h"
#include "app/main_form.h"
#include "platform/console_message_boxes.h"
#include "skin/pack_ids.h"
#include "testkit/null_launcher.h"
#include "ui/null_window_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double DecodeSkin() {
  const auto start = Clock::now();
  skin::TPngPack pack(skin::kImagePackResource);
  skin::PngImage picture;
  pack.GetImage(skin::kWindowPicture, picture);
  return Milliseconds(Clock::now() - start);
}

// Builds both layers and paints the foreground once; the update run's teardown is not counted.
double BuildWindow() {
  ui::NullWindowSystem system;
  const auto& texts = app::EnglishTexts();
  testkit::NullLauncher launcher(system, [&texts](std::uint32_t id) {
    return id < texts.size() ? texts[id] : std::u16string();
  });
  app::LauncherContext& context = launcher.context;
  app::Layers& layers = launcher.layers;
  const auto start = Clock::now();
  auto background = std::make_unique<app::TMainForm>(context);
  layers.MainForm = background.get();
  background->FormCreate();
  auto foreground = std::make_unique<app::TMainForm>(context);
  layers.MainFormFG = foreground.get();
  foreground->FormCreate();
  foreground->OnPaint({0, 0, foreground->Width(), foreground->Height()});
  const double elapsed = Milliseconds(Clock::now() - start);
  launcher.uiThread.Abandon();
  foreground.reset();
  background.reset();
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
  platform::ConsoleMessageBoxes quietBoxes;  // the refused list fetch's box goes to the console
  platform::SetMessageBoxPresenter(&quietBoxes);
  double window = 0;
  double decode = 0;
  for (int i = 0; i < runs; ++i) {
    decode += DecodeSkin();
    window += BuildWindow();
  }
  std::printf("both layers built and painted: %.2f ms (mean of %d)\n", window / runs, runs);
  std::printf("reference, skin picture decoded: %.2f ms\n", decode / runs);
  std::printf("ratio: %.2f\n", window / decode);
  return 0;
}
