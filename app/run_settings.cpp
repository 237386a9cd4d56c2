#include "app/run_settings.h"

#include <utility>

#include "engine/list_signature.h"
#include "platform/invariant.h"
#include "platform/program.h"
#include "platform/resources.h"

namespace app {
namespace {

// The operator's public key for signed file lists, when the build put one in (resource LIST_KEY).
std::span<const std::byte> ListKey() {
  const auto key = platform::FindResourceData(platform::ResourceType::kRcData, u"LIST_KEY");
  if (!key) return {};
  // The build accepts only a key file of this size.
  LAUNCHER_CHECK(u"Units\\Settings", key->size() == engine::kListKeyBytes);
  return *key;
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
  download.listKey = ListKey();
  return download;
}

}  // namespace app
