#pragma once
// The transfer of files.xml into the run's listStream, with progress and speed on every chunk.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

class TDownloaderThread;

// The largest list taken: room for 500,000 entries with paths of 150 bytes. A list that never ends
// would otherwise grow in memory without limit.
inline constexpr std::size_t kLongestListBytes = 128u << 20;

// libcurl's header callback: a Content-Length line (its name in any letter case, as HTTP/2 sends
// it in lower case) sets both bars to 0 of its value.
std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* run);
// libcurl's write callback: appends the chunk to listStream and shows the progress; ends the
// transfer when the list grows past kLongestListBytes.
std::size_t ListWriteCallback(char* data, std::size_t size, std::size_t count, void* run);

// The list's body, or nothing and why (empty where the launcher's plain message says enough).
struct ListFetch {
  std::optional<std::string> body;
  std::u16string failure;
};

// Fetches base + "files.xml" with the program-wide handle and resets it. Only a 2xx answer is a
// list: an error page or a redirection fails with its status named.
ListFetch FetchFileList(TDownloaderThread& run);

}  // namespace engine
