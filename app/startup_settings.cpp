/*
 * Loads the settings from the program folder, then creates the desktop shortcut for the program
 * unless the settings turn it off.
 */
#include "app/startup_settings.h"

#include "app/settings.h"
#include "app/settings_record.h"
#include "platform/desktop_icon.h"
#include "platform/exception.h"

namespace app {

void RunStartupSettingsStep(std::u16string_view programPath, std::u16string_view programFolder) {
  LoadSettings(programFolder);
  if (!AppSettings.noShortcut) {
    // The name is checked before anything is created, so a name with a path part never reaches
    // CreateDesktopIcon.
    if (!IsPlainShortcutName(AppSettings.shortcutName)) {
      throw platform::Exception(u"The shortcut name \"" + AppSettings.shortcutName +
                                u"\" is not a plain file name! (Did you use Pakwright?)");
    }
    platform::CreateDesktopIcon(programPath, AppSettings.shortcutName, programFolder,
                                kShortcutDescription);
  }
}

}  // namespace app
