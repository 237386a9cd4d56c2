/*
 * Keeps the stream transfers' place in a download list and opens and removes their files below the
 * program folder. BeginTransfers must come before the write callback uses the cursor.
 */
#include "engine/stream_target.h"

#include "platform/beneath.h"
#include "platform/text_rules.h"

namespace engine {

void StreamTarget::BeginTransfers(DownloadList& list, std::int64_t total) {
  downloadList = &list;
  cursor = 0;
  received = 0;
  downloadTotal = total;
  speed.Start();
}

void StreamTarget::AdvanceCursor() {
  // Steps at least once, then skips entries with size 0 and a path. It stops at the first entry
  // with work, or at the marker with size 0 and an empty path.
  do {
    ++cursor;
  } while (CursorEntry().size == 0 && !CursorEntry().path.empty());
}

void StreamTarget::OpenStreamFile(std::u16string name, platform::ShareMode share) {
  file = platform::CreateBeneath(settings_.programFolder, name, share);
  fileName = std::move(name);
}

void StreamTarget::DiscardPartialFile() {
  // A no-op when no stream file is open, so it can be called again after a discard.
  if (!file.IsOpen()) return;
  file.Close();
  platform::RemoveBeneath(settings_.programFolder, fileName);
}

bool StreamTarget::IsRunningLauncher(const File& entry) const {
  return entry.path == platform::FileName(settings_.executablePath);
}

}  // namespace engine
