#pragma once
// Where the stream transfers of an update run write, and libcurl's write callback its context
// (stream_write.h): the cursor into the download list, the file at the cursor, what the streams
// have brought so far, and the view and speed sample they report to.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/download_list.h"
#include "engine/download_settings.h"
#include "engine/run_view.h"
#include "engine/speed_sample.h"
#include "platform/files.h"

namespace engine {

class StreamTarget {
 public:
  // Writes below the program folder of `settings` and tells the running launcher's own file by its
  // executable path; reports to `runView` and `speedSample`. All three must outlive the target.
  StreamTarget(const DownloadSettings& settings, RunView& runView, SpeedSample& speedSample)
      : view(runView), speed(speedSample), settings_(settings) {}
  StreamTarget(const StreamTarget&) = delete;
  StreamTarget& operator=(const StreamTarget&) = delete;

  // The transfer state of one download list, set here and moved only through these.
  // Before its first stream transfer: the cursor on the list's first entry, nothing received,
  // `total` compressed bytes to fetch, and a fresh speed sample.
  void BeginTransfers(DownloadList& list, std::int64_t total);
  // After the last: no list to walk.
  void EndTransfers() { downloadList = nullptr; }
  // At a stream's end: past the entry just written and the done entries after it, to the next
  // entry with work or the end marker (StreamWriteCallback alone calls it).
  void AdvanceCursor();
  // The entry at the cursor.
  File& CursorEntry() { return (*downloadList)[cursor]; }

  // Opens `name`, a path below the program folder, anew for the stream about to be written into it
  // (`file`), following no link on the way; the handle is closed on failure. A link on the path
  // throws platform::Exception naming it.
  void OpenStreamFile(std::u16string name, platform::ShareMode share);
  // Closes the file a stream was being written into and removes it: an unfinished or failed copy
  // never stays at its path looking like a good one.
  void DiscardPartialFile();
  const std::u16string& ProgramFolder() const { return settings_.programFolder; }
  // Whether `entry` is the running launcher, whose new copy is written beside it.
  bool IsRunningLauncher(const File& entry) const;

  RunView& view;
  SpeedSample& speed;
  DownloadList* downloadList = nullptr;  // the list the cursor walks
  std::size_t cursor = 0;
  platform::FileHandle file;
  std::u16string fileName;  // where `file` was opened, below the program folder
  std::int64_t received = 0;
  std::int64_t downloadTotal = 0;
  bool digestFailed = false;
  int lastBzResult = 0;

 private:
  const DownloadSettings& settings_;
};

}  // namespace engine
