#include "engine/once_files.h"

#include "engine/downloader_thread.h"
#include "platform/beneath.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace engine {
namespace {

bool MoveIntoPlace(TDownloaderThread& run, const File& entry) {
  // Flushed before the move: after a crash or a power cut the path holds the whole file or none.
  const bool flushed = run.file.Flush();
  run.file.Close();
  return flushed &&
         platform::MoveIntoPlaceBeneath(run.settings.programFolder, run.fileName, entry.path);
}

}  // namespace

std::u16string OnceTemporaryName(std::u16string_view path) {
  return std::u16string(path) + u".zl-unfinished";
}

std::u16string StreamFileName(const File& entry) {
  return entry.once ? OnceTemporaryName(entry.path) : entry.path;
}

bool SettleStreamFile(TDownloaderThread& run) {
  const File& entry = run.CursorEntry();
  if (!entry.once || run.fileName != OnceTemporaryName(entry.path)) {
    run.file.Close();
    return true;
  }
  if (MoveIntoPlace(run, entry)) return true;
  const auto code = static_cast<long long>(platform::LastErrorCode());
  platform::RemoveBeneath(run.settings.programFolder, run.fileName);
  platform::ShowMessageBox(entry.path, platform::DecimalText(code), platform::MessageIcon::kNone);
  return false;
}

void RemoveStaleTemporaries(const TDownloaderThread& run, const DownloadList& list) {
  for (const File& entry : list) {
    if (entry.once) {
      platform::RemoveBeneath(run.settings.programFolder, OnceTemporaryName(entry.path));
    }
  }
}

}  // namespace engine
