#pragma once
// The transfer of files.xml into the run's listStream, with progress and speed on every chunk.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

class TDownloaderThread;

// libcurl's header callback: a "Content-Length:" line sets both bars to 0 of its value.
std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* run);
// libcurl's write callback: appends the chunk to listStream and shows the progress.
std::size_t ListWriteCallback(char* data, std::size_t size, std::size_t count, void* run);

// Fetches base + "files.xml" with the program-wide handle and resets it; returns the body when
// libcurl reports success (an HTTP error page is a body like any other).
std::optional<std::string> FetchFileList(TDownloaderThread& run);

}  // namespace engine
