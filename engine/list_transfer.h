#pragma once
// The transfer of files.xml into listStream, with progress and speed on every chunk.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/run_view.h"
#include "engine/speed_sample.h"
#include "engine/transfer_setup.h"

namespace engine {

// The largest list taken: room for 500,000 entries with paths of 150 bytes. A list that never ends
// would otherwise grow in memory without limit.
inline constexpr std::size_t kLongestListBytes = 128u << 20;

// Where the list transfer writes, its callbacks' context: the body as it arrives, and the view and
// speed sample that show its progress.
struct ListTarget {
  RunView& view;
  SpeedSample& speed;
  std::string listStream;
};

// libcurl's header callback, `list` the ListTarget: a Content-Length line (its name in any letter
// case, as HTTP/2 sends it in lower case) sets both bars to 0 of its value.
std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* list);
// libcurl's write callback, `list` the ListTarget: appends the chunk to listStream and shows the
// progress; ends the transfer when the list grows past kLongestListBytes.
std::size_t ListWriteCallback(char* data, std::size_t size, std::size_t count, void* list);

// The list's body, or nothing and why (empty where the launcher's plain message says enough).
struct ListFetch {
  std::optional<std::string> body;
  std::u16string failure;
};

// Fetches `baseAddress` + "files.xml" with the program-wide handle set up with `transfer`, its
// progress shown in `view` with a fresh `speed` sample, and resets the handle. Only a 2xx answer
// is a list: an error page or a redirection fails with its status named.
ListFetch FetchFileList(std::u16string_view baseAddress, TransferSetup& transfer, RunView& view,
                        SpeedSample& speed);

}  // namespace engine
