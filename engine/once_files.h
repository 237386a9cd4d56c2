#pragma once
// Once entries are trusted by existence alone (verification never reads them), so an unfinished
// copy at an entry's path would be trusted by every later run. Their streams are written beside the
// path under a temporary name, flushed, and moved onto the path only once the digest matched.
#include <string>
#include <string_view>

#include "engine/download_list.h"
#include "engine/stream_target.h"

namespace engine {

// Where a once entry's stream is written: `path` with a suffix of the launcher's own, in the same
// folder.
std::u16string OnceTemporaryName(std::u16string_view path);

// The name below the game folder that `entry`'s stream is written under until it is complete.
std::u16string StreamFileName(const File& entry);

// Closes the file of the target's cursor entry, complete and matched; one written under its
// temporary name is flushed and moved onto the entry's path. False when that failed: the copy is
// removed and the entry's path is shown with the error code.
bool SettleStreamFile(StreamTarget& target);

// Removes what an earlier run, killed while it wrote, left below `programFolder` under the
// temporary names of `list`'s once entries.
void RemoveStaleTemporaries(const std::u16string& programFolder, const DownloadList& list);

}  // namespace engine
