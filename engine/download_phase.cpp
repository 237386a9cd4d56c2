#include "engine/download_phase.h"

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/batch_request.h"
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

// Ends the phase: the file being written is removed and the failure is shown (not for a stopped
// run: the window is closing).
bool Fail(StreamTarget& target, std::u16string_view message) {
  target.DiscardPartialFile();
  target.view.FailUpdate(message);
  return false;
}

bool Succeed(RunView& view, TextId status) {
  view.ShowStatus(status);
  return true;
}

// Creates the game executable's folder with its parents; the message is the one the launcher has
// always shown for it.
void CreateGameFolder(const DownloadSettings& settings) {
  const std::u16string game = settings.programFolder + settings.gameExePath;
  const std::size_t separator = game.find_last_of(u"\\/");
  if (separator == std::u16string::npos) return;
  if (!platform::CreateFolderPath(game.substr(0, separator))) {
    platform::ShowMessageBox(u"Nie utworzono dla run_custom", u"", platform::MessageIcon::kError);
  }
}

// One GET of one large file on a handle of its own. A transfer that succeeds without ending its
// stream (an empty body, say) is a failure: the cursor would not move and the file stays wrong.
bool FetchAlone(std::u16string_view baseAddress, TransferSetup& transfer, StreamTarget& target) {
  const CurlEasyHandle handle(curl_easy_init());
  if (!handle) return Fail(target, target.CursorEntry().path);
  const std::size_t before = target.cursor;
  transfer.urlText = PerFileUrl(baseAddress, target.CursorEntry().path);
  SetTransferOptions(handle.get(), transfer, StreamWriteCallback, &target);
  const StreamOutcome outcome = PerformStreamTransfer(handle.get(), target, transfer);
  const bool done = outcome.completed && target.cursor != before;
  return done || Fail(target, WithReason(target.CursorEntry().path, outcome.failure));
}

// The failure of a batch: the server's last text answer, shortened to the requested name when it
// reads "Missing NAME.bz2", and the hint about letter case.
bool FailBatch(StreamTarget& target, std::u16string message) {
  if (message.starts_with(u"Missing")) {
    message = message.size() > 12 ? message.substr(8, message.size() - 12) : u"";
  }
  return Fail(target, message + u"\n" + target.view.LanguageText(TextId::kCaseSensitive));
}

StreamOutcome SendBatch(const TransferSetup& transfer, StreamTarget& target, std::size_t first,
                        std::size_t last) {
  const std::string body = BatchBody(RequestList(*target.downloadList, first, last));
  curl_easy_setopt(transferHandle.get(), CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(transferHandle.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  return PerformStreamTransfer(transferHandle.get(), target, transfer);
}

// Fetches everything from the cursor on in batches. A text answer where a stream should begin is
// retried once per cursor position, from the cursor.
bool FetchBatches(std::u16string_view baseAddress, TransferSetup& transfer, StreamTarget& target) {
  transfer.urlText = platform::ToSystemCodePage(baseAddress) + "download.php";
  curl_easy_reset(transferHandle.get());
  SetTransferOptions(transferHandle.get(), transfer, StreamWriteCallback, &target);
  curl_easy_setopt(transferHandle.get(), CURLOPT_POST, 1L);
  std::u16string retriedPath;
  std::size_t index = target.cursor;
  while (index + 1 < target.downloadList->size()) {
    const std::size_t last = BatchEnd(*target.downloadList, index);
    StreamOutcome outcome = SendBatch(transfer, target, index, last);
    if (outcome.completed) {
      // A response that ends early leaves the cursor inside the batch: the next batch would be
      // written into the wrong files.
      if (target.cursor != last + 1) return Fail(target, target.CursorEntry().path);
      index = last + 1;
    } else if (outcome.textAnswer && retriedPath != target.CursorEntry().path) {
      index = target.cursor;
      retriedPath = target.CursorEntry().path;
    } else if (!outcome.failure.empty()) {
      return Fail(target, WithReason(target.CursorEntry().path, outcome.failure));
    } else {
      return FailBatch(target, std::move(outcome.serverText));
    }
  }
  return true;
}

}  // namespace

void CreateFolders(const std::u16string& programFolder, const DownloadList& list) {
  std::set<std::u16string> folders;
  for (const File& entry : list) {
    for (std::size_t at = entry.path.find(u'\\'); at != std::u16string::npos;
         at = entry.path.find(u'\\', at + 1)) {
      folders.insert(entry.path.substr(0, at));
    }
  }
  for (const std::u16string& folder : folders) {
    const std::u16string path = programFolder + folder;
    if (platform::FileExists(path) || platform::CreateFolder(path)) continue;
    platform::ShowMessageBox(
        folder, platform::DecimalText(static_cast<long long>(platform::LastErrorCode())),
        platform::MessageIcon::kNone);
  }
}

bool DownloadFiles(const DownloadSettings& settings, TransferSetup& transfer, StreamTarget& target,
                   DownloadList& list, std::int64_t total) {
  RunView& view = target.view;
  CreateFolders(settings.programFolder, list);
  if (list.empty()) return Succeed(view, TextId::kUpToDate);
  CreateGameFolder(settings);
  view.SetTaskbarState(TaskbarState::kNormal);
  view.pending.SetTotalPosition(0).SetTotalMax(total);
  view.Post();
  target.BeginTransfers(list, total);
  while (target.CursorEntry().size > kLargeFileThreshold) {
    if (!FetchAlone(settings.baseAddress, transfer, target)) return false;
  }
  if (!FetchBatches(settings.baseAddress, transfer, target)) return false;
  // A file whose digest did not match was shown as it arrived; the update is not complete.
  if (target.digestFailed) {
    view.FailUpdate();
    return false;
  }
  return Succeed(view, TextId::kDownloadComplete);
}

}  // namespace engine
