#include "engine/downloader_thread.h"

#include <cassert>

#include "engine/path_safety.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "platform/beneath.h"
#include "platform/invariant.h"
#include "platform/message_box.h"
#include "platform/perf_counter.h"

namespace engine {
namespace {

bool EndsWithSlash(std::u16string_view address) {
  return !address.empty() && address.back() == u'/';
}

}  // namespace

TDownloaderThread::TDownloaderThread(const DownloadSettings& downloadSettings,
                                     double& storedTimestamp)
    : settings(downloadSettings), storedTimestampRef(storedTimestamp) {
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
  counterFrequency = platform::PerformanceFrequency();
}

TDownloaderThread::~TDownloaderThread() {
  stop_.request_stop();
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
    if (!StopRequested()) settings.uiThread->Queue([] {});
  });
}

void TDownloaderThread::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TDownloaderThread::Post() {
  if (StopRequested()) return;
  const PendingTargets targets{settings.fileBar,       settings.totalBar,   settings.statusLabel,
                               settings.downloadLabel, settings.speedLabel, settings.taskbar};
  settings.uiThread->Synchronize([this, &targets] { pending.Apply(targets); });
}

void TDownloaderThread::ApplyButtons() {
  if (StopRequested()) return;
  settings.uiThread->Synchronize([this] {
    settings.startButton->SetEnabled(buttonsEnabled);
    settings.checkButton->SetEnabled(buttonsEnabled);
  });
}

const std::u16string& TDownloaderThread::LanguageText(TextId id) const {
  return settings.texts->at(static_cast<std::size_t>(id));
}

void TDownloaderThread::ShowStatus(TextId id) {
  settings.statusLabel->SetTag(StatusCode(id));
  pending.SetStatusText(LanguageText(id));
  Post();
}

void TDownloaderThread::ShowStatus(TextId id, std::u16string_view argument) {
  settings.statusLabel->SetTag(StatusCodeWithArgument(id));
  pending.SetStatusText(LanguageText(id) + std::u16string(argument));
  Post();
}

void TDownloaderThread::BeginTransfers(DownloadList& list, std::int64_t total) {
  downloadList = &list;
  cursor = 0;
  received = 0;
  downloadTotal = total;
  sampleTime = platform::PerformanceCounter();
}

void TDownloaderThread::AdvanceCursor() {
  do {
    ++cursor;
  } while (CursorEntry().size == 0 && !CursorEntry().path.empty());
}

void TDownloaderThread::OpenStreamFile(std::u16string name, platform::ShareMode share) {
  file = platform::CreateBeneath(settings.programFolder, name, share);
  fileName = std::move(name);
}

void TDownloaderThread::DiscardPartialFile() {
  if (!file.IsOpen()) return;
  file.Close();
  platform::RemoveBeneath(settings.programFolder, fileName);
}

void TDownloaderThread::ShowTransferLabels(bool visible) {
  settings.downloadLabel->SetVisible(visible);
  settings.speedLabel->SetVisible(visible);
}

}  // namespace engine
