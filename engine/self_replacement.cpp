#include "engine/self_replacement.h"

#include "engine/downloader_thread.h"
#include "engine/file_md5.h"
#include "engine/path_safety.h"
#include "engine/stream_write.h"
#include "engine/transfer_failure.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/update_script.h"
#include "engine/urls.h"
#include "platform/beneath.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/text_rules.h"

namespace engine {
namespace {

SelfReplacement Fail(TDownloaderThread& run, const std::u16string* message) {
  // A partial or failed successor is never left for a later run to start.
  run.DiscardPartialFile();
  if (run.StopRequested()) return SelfReplacement::kFailed;
  if (message) {
    platform::ShowMessageBox(*message, u"Unable to download...", platform::MessageIcon::kError);
  }
  run.ShowStatus(TextId::kCouldNotUpdate);
  return SelfReplacement::kFailed;
}

// Fetches the new launcher beside the running one; true when its stream ended, else why not.
bool FetchSuccessor(TDownloaderThread& run, const File& entry, std::u16string& failure) {
  DownloadList list = {entry, File()};
  run.urlText = LauncherUrl(run.settings.baseAddress, entry.path);
  SetTransferOptions(transferHandle.get(), run, StreamWriteCallback);
  run.BeginTransfers(list, entry.size);
  const StreamOutcome outcome = PerformStreamTransfer(transferHandle.get(), run);
  const bool fetched = outcome.completed;
  failure = outcome.failure;
  // A body that ends before its stream does leaves the cursor on the entry.
  const bool complete = fetched && run.cursor == 1;
  run.downloadList = nullptr;
  return complete;
}

bool SameAsRunning(TDownloaderThread& run, const File& entry) {
  Md5Digest digest;
  // NOTE: a launcher that cannot read itself has shown why; it is then replaced, which is what an
  // unreadable launcher needs most.
  return FileMd5(run.settings.executablePath, digest) && digest == entry.hash;
}

}  // namespace

std::u16string WriteUpdateScript(TDownloaderThread& run, const File& entry) {
  const std::u16string& folder = run.settings.programFolder;
  const std::u16string path = folder + kUpdateScriptName;
  const UpdateScriptInput input{
      platform::CurrentProcessId(), std::u16string(platform::FileName(run.settings.executablePath)),
      entry.path, platform::FileExists(folder + entry.path + u".new"), folder};
  const std::string text = UpdateScriptText(input);
  // Written without following a link that was planted after the check before the fetch.
  return platform::WriteWholeFileBeneath(folder, kUpdateScriptName, std::as_bytes(std::span(text)))
             ? path
             : u"";
}

SelfReplacement ReplaceSelf(TDownloaderThread& run, File entry) {
  if (SameAsRunning(run, entry)) return SelfReplacement::kNotNeeded;
  // The names go into a script that runs elevated: nothing that its interpreter could read as more
  // than a name may reach it.
  if (!IsScriptSafeName(entry.path) ||
      !IsScriptSafeName(platform::FileName(run.settings.executablePath))) {
    const std::u16string message =
        u"The launcher cannot be replaced safely: \"" + entry.path + u"\"";
    return Fail(run, &message);
  }
  const std::u16string& folder = run.settings.programFolder;
  RefuseLinkOnPath(folder, entry.path);
  RefuseLinkOnPath(folder, entry.path + u".new");
  RefuseLinkOnPath(folder, kUpdateScriptName);
  run.ShowStatus(TextId::kDownloading, entry.path);
  std::u16string failure;
  if (!FetchSuccessor(run, entry, failure)) {
    const std::u16string message = WithReason(entry.path, failure);
    return Fail(run, &message);
  }
  if (run.digestFailed) return Fail(run, nullptr);
  transferHandle.reset();

  const std::u16string script = WriteUpdateScript(run, entry);
  if (!script.empty()) platform::StartHiddenScript(script);
  run.settings.process->Terminate();
  return SelfReplacement::kTerminating;
}

}  // namespace engine
