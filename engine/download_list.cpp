#include "engine/download_list.h"

#include <cassert>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Stable for the entries that match: each one found after the first non-matching entry is swapped
// with the first non-matching place. The order of the others may change.
template <typename Predicate>
void MoveToFront(DownloadList& list, Predicate matches) {
  std::size_t k = 0;
  while (k < list.size() && matches(list[k])) ++k;
  for (std::size_t i = k + 1; i < list.size(); ++i) {
    if (matches(list[i])) std::swap(list[i], list[k++]);
  }
}

}  // namespace

void MoveCriticalFirst(DownloadList& list) {
  MoveToFront(list, [](const File& entry) { return entry.critical; });
}

void MoveLargeFirst(DownloadList& list) {
  MoveToFront(list, [](const File& entry) { return entry.size > kLargeFileThreshold; });
}

double NewestTimestamp(const DownloadList& list) {
  double newest = 0.0;
  bool found = false;
  for (const File& entry : list) {
    if (!std::isfinite(entry.timestamp)) continue;
    if (!found || entry.timestamp > newest) newest = entry.timestamp;
    found = true;
  }
  return newest;
}

bool IsQuickCheck(bool fullCheck, double storedTimestamp) {
  return !fullCheck && storedTimestamp != 0.0;
}

std::size_t BatchEnd(const DownloadList& list, std::size_t start) {
  assert(start + 1 < list.size() && "a batch starts at an entry, not at the end marker");
  std::uint32_t batchSize = 0;
  std::size_t index = start;
  for (;; ++index) {
    batchSize += static_cast<std::uint32_t>(list[index].size);
    if (batchSize > kBatchLimit || index + 2 >= list.size()) return index;
  }
}

}  // namespace engine
