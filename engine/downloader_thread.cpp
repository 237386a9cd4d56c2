#include "engine/downloader_thread.h"

#include <cassert>

#include "engine/path_safety.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "platform/invariant.h"
#include "platform/message_box.h"

namespace engine {
namespace {

bool EndsWithSlash(std::u16string_view address) {
  return !address.empty() && address.back() == u'/';
}

}  // namespace

TDownloaderThread::TDownloaderThread(const DownloadSettings& downloadSettings,
                                     double storedTimestamp)
    : settings(downloadSettings),
      view(settings),
      transfer(settings, view.StopToken()),
      target(settings, view, speed),
      storedTimestamp_(settings.programFolder, settings.gameExePath, storedTimestamp) {
  if (!EndsWithSlash(settings.baseAddress)) {
    platform::ShowMessageBox(u"Address is not ending with \"/\"! (Did you use Pakwright?)",
                             u"Error", platform::MessageIcon::kError);
    settings.process->Exit(1);
  }
  // data.dat and the game's folder are written below the program folder, by an elevated launcher.
  if (!IsSafeRelativePath(settings.gameExePath)) {
    platform::ShowMessageBox(u"Game path is not inside the game folder! (Did you use Pakwright?)",
                             u"Error", platform::MessageIcon::kError);
    settings.process->Exit(1);
  }
  LAUNCHER_CHECK(kDownloaderUnit, curl_global_init(CURL_GLOBAL_DEFAULT) == 0);
}

TDownloaderThread::~TDownloaderThread() {
  view.RequestStop();
  if (thread_.joinable()) thread_.join();
  EndDecompression();
  strm.StopWorkers();
  curl_global_cleanup();
}

void TDownloaderThread::Start() {
  assert(!thread_.joinable() && "an update run is started once");
  thread_ = std::thread([this] {
    Execute();
    finished_.store(true);
    // Wakes a UI loop that waits for Finished(), which would otherwise see it only at its next
    // poll. A stopping run leaves its window alone, as everywhere else.
    if (!view.StopRequested()) settings.uiThread->Queue([] {});
  });
}

void TDownloaderThread::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

double TDownloaderThread::StoredTimestamp() const {
  assert(Finished() && "the result is read once the run has ended");
  return storedTimestamp_.Value();
}

}  // namespace engine
