#pragma once
// The download list: the entries an update run fetches, in transfer order, ending with the end
// marker (a default File, size 0) whenever it is not empty.
#include <cstdint>
#include <vector>

#include "engine/file_entry.h"

namespace engine {

using DownloadList = std::vector<File>;

// Entries whose .bz2 is larger are fetched alone; the others travel in batches.
inline constexpr std::int64_t kLargeFileThreshold = 9 * 1048576;
// A batch is sent as soon as the summed sizes of its entries exceed this.
inline constexpr std::uint32_t kBatchLimit = 18 * 1048576;

// Moves the critical entries to the front, keeping their relative order.
void MoveCriticalFirst(DownloadList& list);

// Moves the entries above the large-file threshold to the front, keeping their relative order; the
// end marker stays last.
void MoveLargeFirst(DownloadList& list);

// The largest finite timestamp of the list, the first of equal ones winning; the end marker counts
// as +0.0. Infinities and NaN never win: data.dat only ever holds a finite value.
double NewestTimestamp(const DownloadList& list);

// Quick checks trust files not newer than the stored timestamp; a first run (no data.dat) and a
// full check read every file.
bool IsQuickCheck(bool fullCheck, double storedTimestamp);

// The index of the last entry of the batch that starts at `start` (an entry, not the end marker):
// the batch ends with the entry that takes the sum of the sizes' low 32 bits past the batch limit,
// or with the last entry before the end marker.
std::size_t BatchEnd(const DownloadList& list, std::size_t start);

}  // namespace engine
