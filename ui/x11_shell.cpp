// The X11 window system's shell services: the taskbar, the news browser, the user's browser.
#include <string>

#include "platform/posix_process.h"
#include "platform/process.h"
#include "platform/program.h"
#include "platform/text.h"
#include "platform/text_rules.h"
#include "ui/x11_taskbar.h"
#include "ui/x11_window_system.h"

namespace ui::x11 {

// Docks find the progress by the desktop entry of the program: "launcher.desktop" for `launcher`.
std::unique_ptr<engine::TaskbarSink> X11WindowSystem::CreateTaskbar(WindowId /*mainWindow*/) {
  const std::u16string path = platform::ProgramPath();
  return CreateLauncherEntry(platform::Utf8FromUtf16(platform::FileName(path)) + ".desktop");
}

std::unique_ptr<NewsBrowser> X11WindowSystem::CreateNewsBrowser(WindowId /*parent*/,
                                                                const skin::Rect& /*bounds*/,
                                                                NewsBrowserEvents& /*events*/) {
  return nullptr;  // no HTML engine: the news panel stays hidden
}

void X11WindowSystem::OpenUrl(std::u16string_view url) {
  const std::string target = platform::Utf8FromUtf16(url);
  platform::SpawnAndForget("xdg-open", {"xdg-open", target}, true);
}

void X11WindowSystem::ExitProcess(int code) {
  platform::ExitProcessNow(code);
}

}  // namespace ui::x11
