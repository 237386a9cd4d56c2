// The update run's flow: list, parse, self-replacement, verification, large files first, download
// phase, data.dat, and the end-of-run state of the interface.
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_set>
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

// Everything the download phase may write: the entries' files and folders, and data.dat.
void RefuseLinks(const std::u16string& programFolder, const DownloadList& list,
                 const StoredTimestampFile& dataDat) {
  for (const File& entry : list) RefuseLinkOnPath(programFolder, entry.path);
  RefuseLinkOnPath(programFolder, dataDat.RelativePath());
}

// The game executable can be started: a fresh copy is written with the default mode, and a folder
// copied or unpacked by hand may have lost the bit. Nothing happens when it is missing or a link.
void MakeGameRunnable(const DownloadSettings& settings) {
  platform::GiveRunBit(settings.programFolder, settings.gameExePath);
}

// The paths of the list's programs (its exec entries).
std::vector<std::u16string> ProgramPaths(const DownloadList& list) {
  std::vector<std::u16string> programs;
  for (const File& entry : list) {
    if (entry.runnable) programs.push_back(entry.path);
  }
  return programs;
}

// A program that the player already has and verification found good gets its run bit as the game
// executable does: a list that marks a file exec after the player fetched it still makes it
// runnable. One left to fetch gets it once its new copy is written and matched its digest
// (StreamWriteCallback); a wrong copy never does.
void MakeVerifiedProgramsRunnable(const DownloadSettings& settings,
                                  const std::vector<std::u16string>& programs,
                                  const DownloadList& toFetch) {
  std::unordered_set<std::u16string> fetched;
  for (const File& entry : toFetch) fetched.insert(entry.path);
  for (const std::u16string& path : programs) {
    if (!fetched.contains(path)) platform::GiveRunBit(settings.programFolder, path);
  }
}

// Verification and the download phase; returns how the run ends.
Ending Repair(TDownloaderThread& run, StoredTimestampFile& dataDat, DownloadList& list) {
  const DownloadSettings& settings = run.settings;
  if (!run.view.StopRequested()) RemoveStaleTemporaries(settings.programFolder, list);
  const double stored = dataDat.Value();
  const std::vector<std::u16string> programs = ProgramPaths(list);
  const std::int64_t total =
      VerifyFiles(settings, run.view, list, IsQuickCheck(settings.fullCheck, stored), stored);
  // A stopped run fetches and writes nothing more.
  if (run.view.StopRequested()) return Ending::kEndOfRun;
  MakeVerifiedProgramsRunnable(settings, programs, list);
  MoveLargeFirst(list);
  if (!list.empty()) {
    RefuseLinks(settings.programFolder, list, dataDat);
    // Before the first byte of a file is written, data.dat says that nothing is known to be good:
    // a run that fails or is killed from here on leaves the next run a full check, which finds
    // every file this one found wrong or began to write.
    dataDat.Store(0.0);
  }
  const bool fetched = DownloadFiles(settings, run.transfer, run.target, list, total);
  if (run.view.StopRequested()) return Ending::kEndOfRun;
  if (!fetched) settings.process->Exit(0);
  MakeGameRunnable(settings);
  // Nothing fetched: nothing newer was applied, data.dat stays as it is. Otherwise it holds what it
  // held before the phase, or the newest timestamp fetched when that is newer (NaN never counts as
  // newer).
  if (!list.empty()) {
    const double newest = NewestTimestamp(list);
    dataDat.Store(newest > stored ? newest : stored);
  }
  return Ending::kEndOfRun;
}

// A list that names one of the launcher's own files is refused before anything is written.
bool RefuseOwnFiles(const DownloadSettings& settings, RunView& view, const FileSet& files,
                    const File& self) {
  // A successor is fetched only for a list with a self entry, as PATH.new beside the running
  // launcher or the entry's path.
  std::vector<std::u16string> launchers;
  if (!self.path.empty()) {
    launchers = {std::u16string(platform::FileName(settings.executablePath)), self.path};
  }
  const std::u16string own =
      FirstOwnFile(files, self, LauncherOwnFiles(settings.gameExePath, std::move(launchers)));
  if (own.empty()) return false;
  view.FailUpdate(u"The updates list was refused: its entry \"" + own +
                  u"\" is a file the launcher writes for itself.");
  return true;
}

// Steps after the list arrived; returns how the run ends.
Ending ApplyList(TDownloaderThread& run, StoredTimestampFile& dataDat, const TrustedList& trusted) {
  FileSet files;
  File self;
  // Only a keyed launcher's list is signed, which is what makes its SHA-256s worth checking.
  const Sha256Attributes sha256 =
      run.settings.listKeys.empty() ? Sha256Attributes::kIgnored : Sha256Attributes::kRead;
  if (!ParseFileList(*trusted.fetch.body, files, self, sha256)) return Ending::kEndOfRun;
  if (RefuseOwnFiles(run.settings, run.view, files, self)) return Ending::kEndOfRun;
  if (trusted.record) RecordAcceptedList(run.settings, *trusted.record);
  if (!self.path.empty()) {
    const SelfReplacement replaced = ReplaceSelf(run.settings, run.transfer, run.target, self);
    if (replaced == SelfReplacement::kTerminating) return Ending::kTerminating;
    if (replaced == SelfReplacement::kFailed) return Ending::kEndOfRun;
  }
  DownloadList list(std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  files.clear();
  return Repair(run, dataDat, list);
}

Ending Update(TDownloaderThread& run, StoredTimestampFile& dataDat) {
  RunView& view = run.view;
  MakeGameRunnable(run.settings);
  transferHandle.reset(curl_easy_init());
  // No entry is current yet: the box names none, only why the list did not come when that is
  // known.
  if (!transferHandle) {
    view.FailUpdate(u"");
    return Ending::kEndOfRun;
  }
  view.ShowTransferLabels(true);
  view.buttonsEnabled = false;
  view.ApplyButtons();
  view.ShowStatus(TextId::kDownloadingList);
  const TrustedList trusted = FetchTrustedList(run.settings, run.transfer, view, run.speed);
  if (!trusted.fetch.body) {
    view.FailUpdate(trusted.fetch.failure);
    return Ending::kEndOfRun;
  }
  view.ShowTransferLabels(false);
  view.pending.SetStatusText(u"").SetSpeedText(u"");
  view.Post();
  return ApplyList(run, dataDat, trusted);
}

void EndRun(RunView& view) {
  transferHandle.reset();
  view.ShowTransferLabels(false);
  view.pending.SetFileMax(1)
      .SetFilePosition(1)
      .SetTotalMax(1)
      .SetTotalPosition(1)
      .SetDownloadText(u"")
      .SetSpeedText(u"");
  view.Post();
  view.SetTaskbarState(TaskbarState::kNoProgress);
  view.buttonsEnabled = true;
  view.ApplyButtons();
}

}  // namespace

void TDownloaderThread::Execute() {
  // Errors from any step are shown once, here; the run then stops where it is, leaving the buttons
  // disabled and the labels as they were.
  try {
    // A stopped run leaves the interface alone: the window is closing.
    if (Update(*this, storedTimestamp_) == Ending::kEndOfRun && !view.StopRequested()) {
      EndRun(view);
    }
  } catch (const platform::Exception& error) {
    platform::ShowMessageBox(error.Message(), u"Error", platform::MessageIcon::kError);
  } catch (const std::exception& error) {
    platform::ShowMessageBox(platform::Utf16FromUtf8(error.what()), u"Error",
                             platform::MessageIcon::kError);
  }
  target.DiscardPartialFile();
  transferHandle.reset();
}

}  // namespace engine
