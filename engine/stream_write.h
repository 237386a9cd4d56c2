#pragma once
// The libcurl write callback of every stream transfer (the launcher's file, single files, batches):
// decompresses the .bz2 streams while they arrive, digests and writes the files, compares each
// digest with its entry when its stream ends, and moves the target's cursor to the next entry.
#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "engine/stream_target.h"
#include "engine/transfer_setup.h"

namespace engine {

// What one stream transfer produced, beyond the files it wrote and the cursor it moved.
struct StreamOutcome {
  bool completed = false;     // libcurl reported success
  bool textAnswer = false;    // the last chunk where a stream had to begin was not bzip2 data
  std::u16string serverText;  // the last such chunk of the run, as text; empty until one came
  std::u16string failure;     // why libcurl failed, where that says more than the entry's path
};

// `target` is the StreamTarget. Returns `size * count` when the chunk was taken, 0 to end the
// transfer (libcurl then reports a write error to the caller).
std::size_t StreamWriteCallback(char* data, std::size_t size, std::size_t count, void* target);

// Performs one transfer on `handle`, set up with SetTransferOptions from `transfer` and
// StreamWriteCallback for `target`.
StreamOutcome PerformStreamTransfer(CURL* handle, const StreamTarget& target,
                                    const TransferSetup& transfer);

}  // namespace engine
