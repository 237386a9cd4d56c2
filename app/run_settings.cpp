#include "app/run_settings.h"

#include <utility>

#include "platform/program.h"

namespace app {

engine::DownloadSettings RunSettings(const RunControls& controls, const RunServices& services,
                                     const Settings& settings, std::u16string programFolder,
                                     bool fullCheck) {
  engine::DownloadSettings download;
  download.baseAddress = settings.address;
  download.gameExePath = settings.gameExecutable;
  download.fullCheck = fullCheck;
  download.statusLabel = &controls.status;
  download.downloadLabel = &controls.download;
  download.speedLabel = &controls.speed;
  download.fileBar = &controls.fileBar;
  download.totalBar = &controls.totalBar;
  download.startButton = &controls.start;
  download.checkButton = &controls.check;
  download.texts = &services.texts;
  download.uiThread = &services.uiThread;
  download.process = &services.process;
  download.taskbar = services.taskbar;
  download.programFolder = std::move(programFolder);
  download.executablePath = platform::ProgramPath();
  return download;
}

}  // namespace app
