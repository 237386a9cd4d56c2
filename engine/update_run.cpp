// The update run's flow: list, parse, self-replacement, verification, large files first, download
// phase, data.dat, and the end-of-run state of the interface.
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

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
  // No entry is current yet: the box names none.
  platform::ShowMessageBox(u"", u"Unable to download...", platform::MessageIcon::kError);
  run.ShowStatus(TextId::kCouldNotUpdate);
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
Ending ApplyList(TDownloaderThread& run, const std::string& listText) {
  FileSet files;
  File self;
  if (!ParseFileList(listText, files, self)) return Ending::kEndOfRun;
  if (!self.path.empty()) {
    const SelfReplacement replaced = ReplaceSelf(run, self);
    if (replaced == SelfReplacement::kTerminating) return Ending::kTerminating;
    if (replaced == SelfReplacement::kFailed) return Ending::kEndOfRun;
  }
  DownloadList list(std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  files.clear();
  const double stored = run.storedTimestampRef;
  const std::int64_t total =
      VerifyFiles(run, list, IsQuickCheck(run.settings.fullCheck, stored), stored);
  MoveLargeFirst(list);
  const bool fetched = DownloadFiles(run, list, total);
  if (!fetched) run.settings.process->Exit(0);
  // Nothing fetched: nothing newer was applied, data.dat stays as it is.
  if (!list.empty()) RaiseStoredTimestamp(run, NewestTimestamp(list));
  return Ending::kEndOfRun;
}

Ending Update(TDownloaderThread& run) {
  transferHandle.reset(curl_easy_init());
  if (!transferHandle) {
    ShowCouldNotUpdate(run);
    return Ending::kEndOfRun;
  }
  run.ShowTransferLabels(true);
  run.buttonsEnabled = false;
  run.ApplyButtons();
  run.ShowStatus(TextId::kDownloadingList);
  const std::optional<std::string> listText = FetchFileList(run);
  if (!listText) {
    ShowCouldNotUpdate(run);
    return Ending::kEndOfRun;
  }
  run.ShowTransferLabels(false);
  run.pending.SetStatusText(u"").SetSpeedText(u"");
  run.Post();
  return ApplyList(run, *listText);
}

void EndRun(TDownloaderThread& run) {
  transferHandle.reset();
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
  transferHandle.reset();
}

}  // namespace engine
