#include "engine/verification.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/file_md5.h"
#include "platform/files.h"

namespace engine {

TCheckerThread::TCheckerThread(const CheckShared& shared, bool quick, double storedTimestamp)
    : shared_(shared), quick_(quick ? 1 : 0), storedTimestamp_(storedTimestamp) {
  thread_ = std::thread([this] { Execute(); });
}

TCheckerThread::~TCheckerThread() {
  thread_.join();
}

std::function<void()> TCheckerThread::ApplyCheckProgress() const {
  // Captures the bar, not the worker: a queued call may run after the worker is gone.
  return [bar = &shared_.totalBar, position = current_] { bar->SetPosition(position); };
}

void TCheckerThread::Execute() {
  while (!shared_.stop.stop_requested()) {
    File* entry;
    {
      const std::lock_guard lock(shared_.mutex);
      current_ = shared_.nextIndex;
      entry = &shared_.list[static_cast<std::size_t>(shared_.nextIndex)];
      // An entry of size 0 (the end marker) stays where it is, so every later worker stops on it.
      if (entry->size != 0) ++shared_.nextIndex;
      shared_.uiThread.Queue(ApplyCheckProgress());
    }
    if (entry->size == 0) return;
    if (!platform::FileExists(shared_.programFolder + entry->path)) continue;
    if (IsDone(*entry)) entry->size = 0;
  }
}

bool TCheckerThread::IsDone(const File& entry) {
  if (entry.once) return true;
  if (entry.critical || quick_ == 0) {
    // A stopping run's window may be waiting for this thread's run: no synchronous call to it.
    if (shared_.stop.stop_requested()) return false;
    shared_.uiThread.Synchronize(ApplyCheckProgress());
    return HasListedContent(shared_.programFolder + entry.path, entry);
  }
  // Quick check: trust what is not newer than the last applied update (NaN is never trusted).
  return entry.timestamp <= storedTimestamp_;
}

namespace {

// Removes the done entries (and the end marker) and sums what remains.
std::int64_t Prune(DownloadList& list) {
  std::erase_if(list, [](const File& entry) { return entry.size == 0; });
  std::int64_t total = 0;
  for (const File& entry : list) total += entry.size;
  return total;
}

}  // namespace

std::int64_t VerifyFiles(const DownloadSettings& settings, RunView& view, DownloadList& list,
                         bool quick, double storedTimestamp, unsigned workers) {
  if (view.StopRequested()) return 0;
  MoveCriticalFirst(list);
  view.pending.SetTotalMax(static_cast<std::int64_t>(list.size())).SetTotalPosition(0);
  view.ShowStatus(TextId::kChecking);

  std::mutex mutex;
  std::int32_t nextIndex = 0;
  list.push_back(File());
  const CheckShared shared{list,
                           nextIndex,
                           mutex,
                           *settings.totalBar,
                           *settings.uiThread,
                           settings.programFolder,
                           view.StopToken()};
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  {
    std::vector<std::unique_ptr<TCheckerThread>> checkers;
    for (unsigned i = 0; i < workers; ++i) {
      checkers.push_back(std::make_unique<TCheckerThread>(shared, quick, storedTimestamp));
    }
    // Waited for one by one, the last created first.
    while (!checkers.empty()) checkers.pop_back();
  }
  const std::int64_t total = Prune(list);
  if (!list.empty()) list.push_back(File());
  view.pending.SetStatusText(u"");
  view.Post();
  return total;
}

}  // namespace engine
