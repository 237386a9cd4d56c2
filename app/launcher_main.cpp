// The launcher: the player's program. The build links it with the platform's window system.
#include "app/launcher_entry.h"
#include "platform/string_table.h"
#include "ui/native_window_system.h"

int main() {
  const auto system = ui::CreateNativeWindowSystem();
  return app::RunLauncher(*system, platform::LoadResourceString);
}
