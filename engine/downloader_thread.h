#pragma once
// One update run: a worker thread that brings the game folder up to date, then lets the user start
// the game. It changes the interface only through `pending` and Post (applied on the UI thread
// while the run waits), except for the few direct writes the seam allows (label tags and
// visibility, the taskbar's progress state).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/download_list.h"
#include "engine/download_settings.h"
#include "engine/pending_ui.h"
#include "engine/text_ids.h"
#include "platform/files.h"

namespace engine {

class TDownloaderThread {
 public:
  // Copies the settings; created suspended (Start runs it). A base address that is empty or does
  // not end with "/" is shown and ends the process with exit code 1.
  TDownloaderThread(const DownloadSettings& downloadSettings, double& storedTimestamp);
  // Asks a running run to stop and waits for it.
  ~TDownloaderThread();
  TDownloaderThread(const TDownloaderThread&) = delete;
  TDownloaderThread& operator=(const TDownloaderThread&) = delete;

  void Start();
  // Waits until the run has ended.
  void WaitFor();
  // Whether Execute has returned; any thread may ask.
  bool Finished() const { return finished_.load(); }
  // A stopped run ends at once: its transfer is aborted, nothing more is fetched, written, shown
  // or posted (the window may be waiting for the thread on its own thread).
  void RequestStop() { stop_.request_stop(); }
  bool StopRequested() const { return stop_.stop_requested(); }
  std::stop_token StopToken() const { return stop_.get_token(); }

  // --- for the stages of the run, on the run's thread ---
  // Applies `pending` on the UI thread and waits for it; nothing once a stop was requested.
  void Post();
  // Sets both buttons' Enabled to buttonsEnabled on the UI thread and waits for it.
  void ApplyButtons();
  // Text `id` of the current language.
  const std::u16string& LanguageText(TextId id) const;
  // Shows text `id` as the status (followed by `argument`, a path, in the second form), records the
  // status in the status label's Tag and posts with whatever else is pending.
  void ShowStatus(TextId id);
  void ShowStatus(TextId id, std::u16string_view argument);
  void ShowTransferLabels(bool visible);
  // A path of the list as the file system sees it: below the program folder.
  std::u16string LocalPath(std::u16string_view path) const {
    return settings.programFolder + std::u16string(path);
  }

  // The transfer state of one download list, set here and moved only through these three.
  // Before its first stream transfer: the cursor on the list's first entry, nothing received,
  // `total` compressed bytes to fetch, and a fresh speed sample.
  void BeginTransfers(DownloadList& list, std::int64_t total);
  // At a stream's end: past the entry just written and the done entries after it, to the next
  // entry with work or the end marker (StreamWriteCallback alone calls it).
  void AdvanceCursor();
  // Opens `name`, a path below the program folder, anew for the stream about to be written into it
  // (`file`), following no link on the way; the handle is closed on failure. A link on the path
  // throws platform::Exception naming it.
  void OpenStreamFile(std::u16string name, platform::ShareMode share);
  // Closes the file a stream was being written into and removes it: an unfinished or failed copy
  // never stays at its path looking like a good one.
  void DiscardPartialFile();
  // The entry at the cursor.
  File& CursorEntry() { return (*downloadList)[cursor]; }

  DownloadSettings settings;
  double& storedTimestampRef;
  std::int64_t sampleTime = 0;
  std::int64_t nowTime = 0;
  std::int64_t counterFrequency = 0;
  bool buttonsEnabled = false;
  DownloadList* downloadList = nullptr;  // the list the cursor walks
  std::size_t cursor = 0;
  int lastBzResult = 0;
  platform::FileHandle file;
  std::u16string fileName;  // where `file` was opened, below the program folder
  std::int64_t received = 0;
  std::int64_t downloadTotal = 0;
  std::int64_t sampleBytes = 0;
  bool digestFailed = false;
  std::string urlText;
  // libcurl's reason for the last failure. Its size is libcurl's CURL_ERROR_SIZE, checked where the
  // buffer is handed over: curl.h stays out of this header, since on Windows it brings <windows.h>
  // and its macros into every file that includes it.
  static constexpr std::size_t kTransferErrorSize = 256;
  std::array<char, kTransferErrorSize> transferError{};
  std::string listStream;
  PendingUi pending;

 private:
  // The update run's flow (update_run.cpp).
  void Execute();

  std::stop_source stop_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace engine
