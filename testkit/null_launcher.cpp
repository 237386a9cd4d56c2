#include "testkit/null_launcher.h"

#include <utility>

#include "app/settings.h"
#include "platform/resources.h"

namespace testkit {

NullLauncher::NullLauncher(ui::WindowSystem& system, app::StringSource strings)
    : uiThread([&system] { system.Wake(); }),
      context{system,
              uiThread,
              layers,
              random,
              std::move(strings),
              app::Branding{u"Zentora", {}, {}, {}, {}, {}, {}},
              ui::ParseFormLayout(
                  *platform::FindResourceData(platform::ResourceType::kRcData, u"MAIN_FORM")),
              ui::ResourcePicture,
              u"/nonexistent/launcher",
              u"/nonexistent/",
              [] {
                app::AppSettings = app::Settings();
                app::AppSettings.address = u"http://127.0.0.1:1/";
                app::AppSettings.gameExecutable = u"game.exe";
              }} {}

}  // namespace testkit
