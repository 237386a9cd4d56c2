#pragma once
// The libcurl write callback of every stream transfer (the launcher's file, single files, batches):
// decompresses the .bz2 streams while they arrive, digests and writes the files, compares each
// digest with its entry when its stream ends, and moves the run's cursor to the next entry.
#include <cstddef>

namespace engine {

// `run` is the TDownloaderThread. Returns `size * count` when the chunk was taken, 0 to end the
// transfer (libcurl then reports a write error to the caller).
std::size_t StreamWriteCallback(char* data, std::size_t size, std::size_t count, void* run);

}  // namespace engine
