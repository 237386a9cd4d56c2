#pragma once
// The download phase: fetches every entry of the download list, large files one by one and the rest
// in download.php batches, and reports the outcome of the whole update.
#include <cstdint>

#include "engine/download_list.h"

namespace engine {

class TDownloaderThread;

// Creates every folder that the entries' paths name, parents first, below the program folder. A
// folder that cannot be created is shown (folder, error code); the phase goes on and the files in
// it then fail to open.
void CreateFolders(TDownloaderThread& run, const DownloadList& list);

// Fetches the list's entries, `total` compressed bytes. True when every entry was fetched and
// matched its digest (status kDownloadComplete) or there was nothing to fetch (kUpToDate); false
// after a failure that has been shown (kCouldNotUpdate).
bool DownloadFiles(TDownloaderThread& run, DownloadList& list, std::int64_t total);

}  // namespace engine
