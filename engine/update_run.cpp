// The update run's flow: list, parse, self-replacement, verification, large files first, download
// phase, data.dat, and the end-of-run state of the interface.
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/download_phase.h"
#include "engine/downloader_thread.h"
#include "engine/file_list_parser.h"
#include "engine/list_transfer.h"
#include "engine/once_files.h"
#include "engine/own_files.h"
#include "engine/path_safety.h"
#include "engine/self_replacement.h"
#include "engine/signed_list.h"
#include "engine/stored_timestamp.h"
#include "engine/transfer_globals.h"
#include "engine/verification.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/run_bit.h"
#include "platform/text.h"
#include "platform/text_rules.h"

namespace engine {
namespace {

enum class Ending { kEndOfRun, kTerminating };

void ShowCouldNotUpdate(TDownloaderThread& run, const std::u16string& reason) {
  // No entry is current yet: the box names none, only why the list did not come when that is
  // known.
  platform::ShowMessageBox(reason, u"Unable to download...", platform::MessageIcon::kError);
  run.ShowStatus(TextId::kCouldNotUpdate);
}

void StoreTimestamp(TDownloaderThread& run, double timestamp) {
  const std::u16string& folder = run.settings.programFolder;
  const std::u16string relative = DataDatPath(u"", run.settings.gameExePath);
  if (!WriteStoredTimestamp(folder, relative, timestamp)) {
    throw platform::Exception(
        u"Cannot create file \"" + folder + relative + u"\". " +
        platform::DecimalText(static_cast<long long>(platform::LastErrorCode())));
  }
  run.storedTimestampRef = timestamp;
}

// Before the first byte of a file is written, data.dat says that nothing is known to be good:
// a run that fails or is killed from here on leaves the next run a full check, which finds every
// file this one found wrong or began to write.
void DistrustFolder(TDownloaderThread& run) {
  if (run.storedTimestampRef != 0.0) StoreTimestamp(run, 0.0);
}

// After a complete download phase: data.dat holds what it held before the phase, or the newest
// timestamp fetched when that is newer (NaN never counts as newer).
void RaiseStoredTimestamp(TDownloaderThread& run, double before, double newest) {
  const double raised = newest > before ? newest : before;
  if (raised != run.storedTimestampRef) StoreTimestamp(run, raised);
}

// Everything the download phase may write: the entries' files and folders, and data.dat.
void RefuseLinks(const TDownloaderThread& run, const DownloadList& list) {
  for (const File& entry : list) RefuseLinkOnPath(run.settings.programFolder, entry.path);
  RefuseLinkOnPath(run.settings.programFolder, DataDatPath(u"", run.settings.gameExePath));
}

// The game executable can be started: a fresh copy is written with the default mode, and a folder
// copied or unpacked by hand may have lost the bit. Nothing happens when it is missing or a link.
void MakeGameRunnable(const TDownloaderThread& run) {
  platform::GiveRunBit(run.settings.programFolder + run.settings.gameExePath);
}

// Verification and the download phase; returns how the run ends.
Ending Repair(TDownloaderThread& run, DownloadList& list) {
  if (!run.StopRequested()) RemoveStaleTemporaries(run, list);
  const double stored = run.storedTimestampRef;
  const std::int64_t total =
      VerifyFiles(run, list, IsQuickCheck(run.settings.fullCheck, stored), stored);
  // A stopped run fetches and writes nothing more.
  if (run.StopRequested()) return Ending::kEndOfRun;
  MoveLargeFirst(list);
  if (!list.empty()) {
    RefuseLinks(run, list);
    DistrustFolder(run);
  }
  const bool fetched = DownloadFiles(run, list, total);
  if (run.StopRequested()) return Ending::kEndOfRun;
  if (!fetched) run.settings.process->Exit(0);
  MakeGameRunnable(run);
  // Nothing fetched: nothing newer was applied, data.dat stays as it is.
  if (!list.empty()) RaiseStoredTimestamp(run, stored, NewestTimestamp(list));
  return Ending::kEndOfRun;
}

// A list that names one of the launcher's own files is refused before anything is written.
bool RefuseOwnFiles(TDownloaderThread& run, const FileSet& files, const File& self) {
  // A successor is fetched only for a list with a self entry, as PATH.new beside the running
  // launcher or the entry's path.
  std::vector<std::u16string> launchers;
  if (!self.path.empty()) {
    launchers = {std::u16string(platform::FileName(run.settings.executablePath)), self.path};
  }
  const std::u16string own =
      FirstOwnFile(files, self, LauncherOwnFiles(run.settings.gameExePath, std::move(launchers)));
  if (own.empty()) return false;
  ShowCouldNotUpdate(run, u"The updates list was refused: its entry \"" + own +
                              u"\" is a file the launcher writes for itself.");
  return true;
}

// Steps after the list arrived; returns how the run ends.
Ending ApplyList(TDownloaderThread& run, const TrustedList& trusted) {
  FileSet files;
  File self;
  if (!ParseFileList(*trusted.fetch.body, files, self)) return Ending::kEndOfRun;
  if (RefuseOwnFiles(run, files, self)) return Ending::kEndOfRun;
  if (trusted.record) RecordAcceptedList(run, *trusted.record);
  if (!self.path.empty()) {
    const SelfReplacement replaced = ReplaceSelf(run, self);
    if (replaced == SelfReplacement::kTerminating) return Ending::kTerminating;
    if (replaced == SelfReplacement::kFailed) return Ending::kEndOfRun;
  }
  DownloadList list(std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  files.clear();
  return Repair(run, list);
}

Ending Update(TDownloaderThread& run) {
  MakeGameRunnable(run);
  transferHandle.reset(curl_easy_init());
  if (!transferHandle) {
    ShowCouldNotUpdate(run, u"");
    return Ending::kEndOfRun;
  }
  run.ShowTransferLabels(true);
  run.buttonsEnabled = false;
  run.ApplyButtons();
  run.ShowStatus(TextId::kDownloadingList);
  const TrustedList trusted = FetchTrustedList(run);
  if (!trusted.fetch.body) {
    if (!run.StopRequested()) ShowCouldNotUpdate(run, trusted.fetch.failure);
    return Ending::kEndOfRun;
  }
  run.ShowTransferLabels(false);
  run.pending.SetStatusText(u"").SetSpeedText(u"");
  run.Post();
  return ApplyList(run, trusted);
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
    // A stopped run leaves the interface alone: the window is closing.
    if (Update(*this) == Ending::kEndOfRun && !StopRequested()) EndRun(*this);
  } catch (const platform::Exception& error) {
    platform::ShowMessageBox(error.Message(), u"Error", platform::MessageIcon::kError);
  } catch (const std::exception& error) {
    platform::ShowMessageBox(platform::Utf16FromUtf8(error.what()), u"Error",
                             platform::MessageIcon::kError);
  }
  DiscardPartialFile();
  transferHandle.reset();
}

}  // namespace engine
