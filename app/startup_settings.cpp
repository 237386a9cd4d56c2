#include "app/startup_settings.h"

#include "app/settings.h"
#include "platform/desktop_icon.h"

namespace app {

void RunStartupSettingsStep(std::u16string_view programPath, std::u16string_view programFolder) {
  LoadSettings(programFolder);
  if (!AppSettings.noShortcut) {
    platform::CreateDesktopIcon(programPath, AppSettings.shortcutName, programFolder,
                                kShortcutDescription);
  }
}

}  // namespace app
