#include "app/run_settings.h"

#include <utility>

#include "engine/list_keys.h"
#include "platform/invariant.h"
#include "platform/program.h"
#include "platform/resources.h"

namespace app {
namespace {

// The operator's public keys for signed file lists, when the build or pakwright put them in
// (resource LIST_KEY).
std::span<const std::byte> ListKeys() {
  const auto keys = platform::FindResourceData(platform::ResourceType::kRcData, u"LIST_KEY");
  if (!keys) return {};
  // The build and pakwright write only whole 32-byte keys.
  LAUNCHER_CHECK(u"Units\\Settings", engine::IsListKeySet(*keys));
  return *keys;
}

}  // namespace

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
  download.listKeys = ListKeys();
  return download;
}

}  // namespace app
