#pragma once
// The download phase: fetches every entry of the download list, large files one by one and the rest
// in download.php batches, and reports the outcome of the whole update.
#include <cstdint>
#include <string>

#include "engine/download_list.h"
#include "engine/download_settings.h"
#include "engine/stream_target.h"
#include "engine/transfer_setup.h"

namespace engine {

// Creates every folder that the entries' paths name, parents first, below `programFolder`. A
// folder that cannot be created is shown (folder, error code); the phase goes on and the files in
// it then fail to open.
void CreateFolders(const std::u16string& programFolder, const DownloadList& list);

// Fetches the list's entries, `total` compressed bytes, from the server of `settings` into
// `target`, whose view shows the progress. True when every entry was fetched and matched its digest
// (status kDownloadComplete) or there was nothing to fetch (kUpToDate); false after a failure that
// has been shown (kCouldNotUpdate).
bool DownloadFiles(const DownloadSettings& settings, TransferSetup& transfer, StreamTarget& target,
                   DownloadList& list, std::int64_t total);

}  // namespace engine
