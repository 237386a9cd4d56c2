#pragma once
// The body of a download.php batch request.
#include <string>
#include <string_view>

#include "engine/download_list.h"

namespace engine {

// The names of entries first..last, each path in UTF-8 (backslashes kept) + ".bz2", joined by "*".
std::string RequestList(const DownloadList& list, std::size_t first, std::size_t last);

// bzip2 of `source` in one call (block size, verbosity, work factor as given).
std::string Bz2Compress(std::string_view source, int blockSize100k, int verbosity, int workFactor);

// "files=" + the percent-escaped bzip2 of the request list.
std::string BatchBody(std::string_view requestList);

}  // namespace engine
