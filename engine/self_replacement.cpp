#include "engine/self_replacement.h"

#include <optional>
#include <string_view>

#include "engine/file_md5.h"
#include "engine/list_keys.h"
#include "engine/path_safety.h"
#include "engine/stream_write.h"
#include "engine/transfer_failure.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/update_script.h"
#include "engine/urls.h"
#include "platform/beneath.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/text_rules.h"

namespace engine {
namespace {

SelfReplacement Fail(StreamTarget& target, std::optional<std::u16string_view> message) {
  // A partial or failed successor is never left for a later run to start.
  target.DiscardPartialFile();
  target.view.FailUpdate(message);
  return SelfReplacement::kFailed;
}

// Fetches the new launcher beside the running one; true when its stream ended, else why not.
bool FetchSuccessor(std::u16string_view baseAddress, TransferSetup& transfer, StreamTarget& target,
                    const File& entry, std::u16string& failure) {
  DownloadList list = {entry, File()};
  transfer.urlText = LauncherUrl(baseAddress, entry.path);
  SetTransferOptions(transferHandle.get(), transfer, StreamWriteCallback, &target);
  target.BeginTransfers(list, entry.size);
  const StreamOutcome outcome = PerformStreamTransfer(transferHandle.get(), target, transfer);
  const bool fetched = outcome.completed;
  failure = outcome.failure;
  // A body that ends before its stream does leaves the cursor on the entry.
  const bool complete = fetched && target.cursor == 1;
  target.EndTransfers();
  return complete;
}

// A keyed launcher hands over only to a successor that holds one of its list keys: one with none
// would take no list this launcher's operator signs, or lists of whoever's key it holds instead.
bool KeepsAListKey(const DownloadSettings& settings, const StreamTarget& target) {
  if (settings.listKeys.empty()) return true;
  const std::optional<std::vector<std::byte>> keys = platform::FindFileResource(
      target.ProgramFolder() + target.fileName, platform::ResourceType::kRcData, u"LIST_KEY");
  return keys && IsListKeySet(*keys) && ShareAKey(settings.listKeys, *keys);
}

bool SameAsRunning(const std::u16string& executablePath, const File& entry) {
  // NOTE: a launcher that cannot read itself has shown why; it is then replaced, which is what an
  // unreadable launcher needs most.
  return HasListedContent(executablePath, entry);
}

}  // namespace

std::u16string WriteUpdateScript(const DownloadSettings& settings, const File& entry) {
  const std::u16string& folder = settings.programFolder;
  const std::u16string path = folder + kUpdateScriptName;
  const UpdateScriptInput input{
      platform::CurrentProcessId(), std::u16string(platform::FileName(settings.executablePath)),
      entry.path, platform::FileExists(folder + entry.path + u".new"), folder};
  const std::string text = UpdateScriptText(input);
  // Written without following a link that was planted after the check before the fetch.
  return platform::WriteWholeFileBeneath(folder, kUpdateScriptName, std::as_bytes(std::span(text)))
             ? path
             : u"";
}

SelfReplacement ReplaceSelf(const DownloadSettings& settings, TransferSetup& transfer,
                            StreamTarget& target, File entry) {
  if (SameAsRunning(settings.executablePath, entry)) return SelfReplacement::kNotNeeded;
  // The names go into a script that runs elevated: nothing that its interpreter could read as more
  // than a name may reach it.
  if (!IsScriptSafeName(entry.path) ||
      !IsScriptSafeName(platform::FileName(settings.executablePath))) {
    return Fail(target, u"The launcher cannot be replaced safely: \"" + entry.path + u"\"");
  }
  const std::u16string& folder = settings.programFolder;
  RefuseLinkOnPath(folder, entry.path);
  RefuseLinkOnPath(folder, entry.path + u".new");
  RefuseLinkOnPath(folder, kUpdateScriptName);
  target.view.ShowStatus(TextId::kDownloading, entry.path);
  std::u16string failure;
  if (!FetchSuccessor(settings.baseAddress, transfer, target, entry, failure)) {
    return Fail(target, WithReason(entry.path, failure));
  }
  if (target.digestFailed) return Fail(target, std::nullopt);
  if (!KeepsAListKey(settings, target)) {
    // Nothing is left for a later run or the player to start.
    platform::RemoveBeneath(folder, target.fileName);
    return Fail(target, u"The launcher was not replaced: the new \"" + entry.path +
                            u"\" holds none of this launcher's list keys.");
  }
  transferHandle.reset();

  const std::u16string script = WriteUpdateScript(settings, entry);
  if (!script.empty()) platform::StartHiddenScript(script);
  settings.process->Terminate();
  return SelfReplacement::kTerminating;
}

}  // namespace engine
