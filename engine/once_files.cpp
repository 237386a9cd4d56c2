/*
 * Gives each once entry a temporary name beside its path, settles a finished stream onto that
 * path, and sweeps copies an earlier run left behind. StreamFileName chooses the name a stream is
 * opened under. SettleStreamFile uses that same name to decide whether a move is needed.
 * RemoveStaleTemporaries clears the folder by name alone, without reading the files.
 */
#include "engine/once_files.h"

#include "platform/beneath.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace engine {
namespace {

bool MoveIntoPlace(StreamTarget& target, const File& entry) {
  // Flushed before the move: after a crash or a power cut the path holds the whole file or none.
  const bool flushed = target.file.Flush();
  target.file.Close();
  // A failed flush skips the move, so the copy keeps its temporary name and the path is left as it
  // was.
  return flushed &&
         platform::MoveIntoPlaceBeneath(target.ProgramFolder(), target.fileName, entry.path);
}

}  // namespace

std::u16string OnceTemporaryName(std::u16string_view path) {
  // For example, "maps/a.pak" is written as "maps/a.pak.zl-unfinished".
  return std::u16string(path) + u".zl-unfinished";
}

std::u16string StreamFileName(const File& entry) {
  return entry.once ? OnceTemporaryName(entry.path) : entry.path;
}

bool SettleStreamFile(StreamTarget& target) {
  const File& entry = target.CursorEntry();
  // A file not opened under the temporary name was written at the entry's path itself, so closing
  // it is all that is left.
  if (!entry.once || target.fileName != OnceTemporaryName(entry.path)) {
    target.file.Close();
    return true;
  }
  if (MoveIntoPlace(target, entry)) return true;
  // The error code is read before the removal and the message box, whose own calls could replace
  // it.
  const auto code = static_cast<long long>(platform::LastErrorCode());
  platform::RemoveBeneath(target.ProgramFolder(), target.fileName);
  platform::ShowMessageBox(entry.path, platform::DecimalText(code), platform::MessageIcon::kNone);
  return false;
}

void RemoveStaleTemporaries(const std::u16string& programFolder, const DownloadList& list) {
  for (const File& entry : list) {
    if (entry.once) platform::RemoveBeneath(programFolder, OnceTemporaryName(entry.path));
  }
}

}  // namespace engine
