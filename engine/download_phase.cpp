#include "engine/download_phase.h"

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/batch_request.h"
#include "engine/downloader_thread.h"
#include "engine/stream_write.h"
#include "engine/transfer_failure.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/urls.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace engine {
namespace {

constexpr std::u16string_view kUnableCaption = u"Unable to download...";

// Ends the phase: the file being written is removed and the failure is shown with the status
// "Could not update files" (not for a stopped run: the window is closing).
bool Fail(TDownloaderThread& run, std::u16string_view message) {
  run.DiscardPartialFile();
  if (run.StopRequested()) return false;
  platform::ShowMessageBox(message, kUnableCaption, platform::MessageIcon::kError);
  run.ShowStatus(TextId::kCouldNotUpdate);
  return false;
}

bool Succeed(TDownloaderThread& run, TextId status) {
  run.ShowStatus(status);
  return true;
}

// Creates the game executable's folder with its parents; the message is the one the launcher has
// always shown for it.
void CreateGameFolder(TDownloaderThread& run) {
  const std::u16string game = run.LocalPath(run.settings.gameExePath);
  const std::size_t separator = game.find_last_of(u"\\/");
  if (separator == std::u16string::npos) return;
  if (!platform::CreateFolderPath(game.substr(0, separator))) {
    platform::ShowMessageBox(u"Nie utworzono dla run_custom", u"", platform::MessageIcon::kError);
  }
}

// One GET of one large file on a handle of its own. A transfer that succeeds without ending its
// stream (an empty body, say) is a failure: the cursor would not move and the file stays wrong.
bool FetchAlone(TDownloaderThread& run) {
  const CurlEasyHandle handle(curl_easy_init());
  if (!handle) return Fail(run, run.CursorEntry().path);
  const std::size_t before = run.cursor;
  run.urlText = PerFileUrl(run.settings.baseAddress, run.CursorEntry().path);
  SetTransferOptions(handle.get(), run, StreamWriteCallback);
  const StreamOutcome outcome = PerformStreamTransfer(handle.get(), run);
  const bool done = outcome.completed && run.cursor != before;
  return done || Fail(run, WithReason(run.CursorEntry().path, outcome.failure));
}

// The failure of a batch: the server's last text answer, shortened to the requested name when it
// reads "Missing NAME.bz2", and the hint about letter case.
bool FailBatch(TDownloaderThread& run, std::u16string message) {
  if (message.starts_with(u"Missing")) {
    message = message.size() > 12 ? message.substr(8, message.size() - 12) : u"";
  }
  return Fail(run, message + u"\n" + run.LanguageText(TextId::kCaseSensitive));
}

StreamOutcome SendBatch(TDownloaderThread& run, std::size_t first, std::size_t last) {
  const std::string body = BatchBody(RequestList(*run.downloadList, first, last));
  curl_easy_setopt(transferHandle.get(), CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(transferHandle.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  return PerformStreamTransfer(transferHandle.get(), run);
}

// Fetches everything from the cursor on in batches. A text answer where a stream should begin is
// retried once per cursor position, from the cursor.
bool FetchBatches(TDownloaderThread& run) {
  run.urlText = platform::ToSystemCodePage(run.settings.baseAddress) + "download.php";
  curl_easy_reset(transferHandle.get());
  SetTransferOptions(transferHandle.get(), run, StreamWriteCallback);
  curl_easy_setopt(transferHandle.get(), CURLOPT_POST, 1L);
  std::u16string retriedPath;
  std::size_t index = run.cursor;
  while (index + 1 < run.downloadList->size()) {
    const std::size_t last = BatchEnd(*run.downloadList, index);
    StreamOutcome outcome = SendBatch(run, index, last);
    if (outcome.completed) {
      // A response that ends early leaves the cursor inside the batch: the next batch would be
      // written into the wrong files.
      if (run.cursor != last + 1) return Fail(run, run.CursorEntry().path);
      index = last + 1;
    } else if (outcome.textAnswer && retriedPath != run.CursorEntry().path) {
      index = run.cursor;
      retriedPath = run.CursorEntry().path;
    } else if (!outcome.failure.empty()) {
      return Fail(run, WithReason(run.CursorEntry().path, outcome.failure));
    } else {
      return FailBatch(run, std::move(outcome.serverText));
    }
  }
  return true;
}

}  // namespace

void CreateFolders(TDownloaderThread& run, const DownloadList& list) {
  std::set<std::u16string> folders;
  for (const File& entry : list) {
    for (std::size_t at = entry.path.find(u'\\'); at != std::u16string::npos;
         at = entry.path.find(u'\\', at + 1)) {
      folders.insert(entry.path.substr(0, at));
    }
  }
  for (const std::u16string& folder : folders) {
    const std::u16string path = run.LocalPath(folder);
    if (platform::FileExists(path) || platform::CreateFolder(path)) continue;
    platform::ShowMessageBox(
        folder, platform::DecimalText(static_cast<long long>(platform::LastErrorCode())),
        platform::MessageIcon::kNone);
  }
}

bool DownloadFiles(TDownloaderThread& run, DownloadList& list, std::int64_t total) {
  CreateFolders(run, list);
  if (list.empty()) return Succeed(run, TextId::kUpToDate);
  CreateGameFolder(run);
  if (run.settings.taskbar) run.settings.taskbar->SetProgressState(TaskbarState::kNormal);
  run.pending.SetTotalPosition(0).SetTotalMax(total);
  run.Post();
  run.BeginTransfers(list, total);
  while (run.CursorEntry().size > kLargeFileThreshold) {
    if (!FetchAlone(run)) return false;
  }
  if (!FetchBatches(run)) return false;
  // A file whose digest did not match was shown as it arrived; the update is not complete.
  if (run.digestFailed) {
    run.ShowStatus(TextId::kCouldNotUpdate);
    return false;
  }
  return Succeed(run, TextId::kDownloadComplete);
}

}  // namespace engine
