#pragma once
// Local file verification: which entries of the download list must be fetched.
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/download_list.h"
#include "engine/download_settings.h"
#include "engine/run_view.h"
#include "engine/ui_seam.h"

namespace engine {

// What every worker of one verification shares.
struct CheckShared {
  DownloadList& list;
  std::int32_t& nextIndex;  // the next entry to take, guarded by `mutex`
  std::mutex& mutex;
  ProgressBar& totalBar;
  UiThread& uiThread;
  std::u16string programFolder;  // list paths resolve against it
  std::stop_token stop;          // the run's: workers end at the next entry, without posting
};

// One worker of the verification pool: takes entries one at a time from the shared index and marks
// the ones that need no transfer done (size 0). Starts at construction; the destructor waits for
// it.
class TCheckerThread {
 public:
  TCheckerThread(const CheckShared& shared, bool quick, double storedTimestamp);
  ~TCheckerThread();
  TCheckerThread(const TCheckerThread&) = delete;
  TCheckerThread& operator=(const TCheckerThread&) = delete;

 private:
  void Execute();
  // Whether the existing local file of `entry` needs no transfer.
  bool IsDone(const File& entry);
  // Sets the total bar's position to this worker's current index, on the UI thread.
  std::function<void()> ApplyCheckProgress() const;

  const CheckShared& shared_;
  const std::int32_t quick_;
  const double storedTimestamp_;
  std::int64_t current_ = 0;
  std::thread thread_;
};

// Moves critical entries first, checks the list against the program folder of `settings` with
// `workers` checkers (0: one per logical processor), which move the total bar of `settings`, and
// prunes it to the entries to fetch, followed by the end marker when any remain; returns the sum
// of their sizes, the download phase's total. Returns 0 at once, the list as it was, when the run
// was asked to stop; a stop during the check ends the workers early, and the caller must then not
// use the list.
std::int64_t VerifyFiles(const DownloadSettings& settings, RunView& view, DownloadList& list,
                         bool quick, double storedTimestamp, unsigned workers = 0);

}  // namespace engine
