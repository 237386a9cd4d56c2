#pragma once
// The launcher's window over a window system of the tests: the context the program entry gives
// both layers, with settings that point the first update run at a closed port, so the window is
// built as the player sees it while nothing reaches a server.
#include "app/main_form.h"
#include "ui/window_system.h"

namespace testkit {

struct NullLauncher {
  NullLauncher(ui::WindowSystem& system, app::StringSource strings);

  ui::WindowUiThread uiThread;
  app::Layers layers;
  app::TokenRandom random{1};
  app::LauncherContext context;
};

}  // namespace testkit
