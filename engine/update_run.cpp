// The update run's flow: list, parse, self-replacement, verification, large files first, download
// phase, data.dat, and the end-of-run state of the interface.
#include <utility>

#include "engine/download_phase.h"
#include "engine/downloader_thread.h"
#include "engine/file_list_parser.h"
#include "engine/list_transfer.h"
#include "engine/self_replacement.h"
#include "engine/stored_timestamp.h"
#include "engine/transfer_globals.h"
#include "engine/verification.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace engine {
namespace {

enum class Ending { kEndOfRun, kTerminating };

void ShowCouldNotUpdate(TDownloaderThread& run) {
  run.SetStatusCode(3);
  // No entry is current yet: the box names none.
  platform::ShowMessageBox(u"", u"Unable to download...", platform::MessageIcon::kError);
  run.pending.SetStatusText(run.LanguageText(3));
  run.Post();
}

// Raises data.dat to the newest timestamp of what was fetched; NaN never counts as newer.
void RaiseStoredTimestamp(TDownloaderThread& run, double newest) {
  if (!(newest > run.storedTimestampRef)) return;
  const std::u16string path = DataDatPath(run.settings.programFolder, run.settings.gameExePath);
  if (!WriteStoredTimestamp(path, newest)) {
    throw platform::Exception(
        u"Cannot create file \"" + path + u"\". " +
        platform::DecimalText(static_cast<long long>(platform::LastErrorCode())));
  }
  run.storedTimestampRef = newest;
}

// Steps after the list arrived; returns how the run ends.
Ending ApplyList(TDownloaderThread& run) {
  FileSet files;
  File self;
  if (!ParseFileList(run.listStream, files, self)) return Ending::kEndOfRun;
  if (!self.path.empty()) {
    const int replaced = ReplaceSelf(run, self);
    if (replaced == 1) return Ending::kTerminating;
    if (replaced == -1) return Ending::kEndOfRun;
  }
  DownloadList list(std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  files.clear();
  const double stored = run.storedTimestampRef;
  VerifyFiles(run, list, IsQuickCheck(run.settings.fullCheck, stored), stored);
  MoveLargeFirst(list);
  const bool fetched = DownloadFiles(run, list);
  if (!fetched) run.settings.process->Exit(0);
  // Nothing fetched: nothing newer was applied, data.dat stays as it is.
  if (!list.empty()) RaiseStoredTimestamp(run, NewestTimestamp(list));
  return Ending::kEndOfRun;
}

Ending Update(TDownloaderThread& run) {
  transferHandle = curl_easy_init();
  if (!transferHandle) {
    ShowCouldNotUpdate(run);
    return Ending::kEndOfRun;
  }
  run.ShowTransferLabels(true);
  run.buttonsEnabled = false;
  run.ApplyButtons();
  run.SetStatusCode(8);
  run.pending.SetStatusText(run.LanguageText(8));
  run.Post();
  if (!FetchFileList(run)) {
    ShowCouldNotUpdate(run);
    return Ending::kEndOfRun;
  }
  run.ShowTransferLabels(false);
  run.pending.SetStatusText(u"").SetSpeedText(u"");
  run.Post();
  return ApplyList(run);
}

void EndRun(TDownloaderThread& run) {
  curl_easy_cleanup(std::exchange(transferHandle, nullptr));
  run.ShowTransferLabels(false);
  run.pending.SetFileMax(1)
      .SetFilePosition(1)
      .SetTotalMax(1)
      .SetTotalPosition(1)
      .SetDownloadText(u"")
      .SetSpeedText(u"");
  run.Post();
  if (run.settings.taskbar) run.settings.taskbar->SetProgressState(TaskbarState::kNoProgress);
  run.buttonsEnabled = true;
  run.ApplyButtons();
}

}  // namespace

void TDownloaderThread::Execute() {
  // Errors from any step are shown once, here; the run then stops where it is, leaving the buttons
  // disabled and the labels as they were.
  try {
    if (Update(*this) == Ending::kEndOfRun) EndRun(*this);
  } catch (const platform::Exception& error) {
    platform::ShowMessageBox(error.Message(), u"Error", platform::MessageIcon::kError);
  } catch (const std::exception& error) {
    platform::ShowMessageBox(platform::Utf16FromUtf8(error.what()), u"Error",
                             platform::MessageIcon::kError);
  }
  curl_easy_cleanup(std::exchange(transferHandle, nullptr));
}

}  // namespace engine
