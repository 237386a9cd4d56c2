#include "engine/self_replacement.h"

#include "engine/downloader_thread.h"
#include "engine/file_md5.h"
#include "engine/stream_write.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/update_script.h"
#include "engine/urls.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/perf_counter.h"
#include "platform/process.h"

namespace engine {
namespace {

int Fail(TDownloaderThread& run, const std::u16string* message) {
  run.SetStatusCode(3);
  if (message) {
    platform::ShowMessageBox(*message, u"Unable to download...", platform::MessageIcon::kError);
  }
  run.pending.SetStatusText(run.LanguageText(3));
  run.Post();
  return -1;
}

bool SameAsRunning(TDownloaderThread& run, const File& entry) {
  Md5Digest digest;
  // NOTE: a launcher that cannot read itself has shown why; it is then replaced, which is what an
  // unreadable launcher needs most.
  return FileMd5(run.settings.executablePath, digest) && digest == entry.hash;
}

std::u16string FileName(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"\\/");
  return std::u16string(separator == std::u16string_view::npos ? path : path.substr(separator + 1));
}

}  // namespace

std::u16string WriteUpdateScript(TDownloaderThread& run, const File& entry) {
  const std::u16string& folder = run.settings.programFolder;
  const std::u16string path = folder + kUpdateScriptName;
  const UpdateScriptInput input{platform::CurrentProcessId(), FileName(run.settings.executablePath),
                                entry.path, platform::FileExists(folder + entry.path + u".new"),
                                folder};
  const std::string text = UpdateScriptText(input);
  return platform::WriteWholeFile(path, std::as_bytes(std::span(text))) ? path : u"";
}

int ReplaceSelf(TDownloaderThread& run, File entry) {
  if (SameAsRunning(run, entry)) return 0;
  // The names go into a script that runs elevated: nothing that its interpreter could read as more
  // than a name may reach it.
  if (!IsScriptSafeName(entry.path) || !IsScriptSafeName(FileName(run.settings.executablePath))) {
    const std::u16string message =
        u"The launcher cannot be replaced safely: \"" + entry.path + u"\"";
    return Fail(run, &message);
  }
  run.SetStatusCode(-4);
  run.pending.SetStatusText(run.LanguageText(4) + entry.path);
  run.Post();

  DownloadList list = {entry, File()};
  run.downloadList = &list;
  run.cursor = 0;
  run.downloadTotal = entry.size;
  run.urlText = LauncherUrl(run.settings.baseAddress, entry.path);
  SetTransferOptions(transferHandle, run, StreamWriteCallback);
  run.sampleTime = platform::PerformanceCounter();
  const bool fetched = curl_easy_perform(transferHandle) == CURLE_OK;
  // A body that ends before its stream does leaves the cursor on the entry.
  const bool complete = fetched && run.cursor == 1;
  run.downloadList = nullptr;
  if (!complete) return Fail(run, &entry.path);
  if (run.digestFailed) return Fail(run, nullptr);
  curl_easy_cleanup(transferHandle);
  transferHandle = nullptr;

  const std::u16string script = WriteUpdateScript(run, entry);
  if (!script.empty()) platform::StartHiddenScript(script);
  run.settings.process->Terminate();
  return 1;
}

}  // namespace engine
