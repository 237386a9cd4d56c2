#pragma once
// Self-replacement: when the list's self entry differs from the running launcher, fetch the new
// one, hand over to the update script and end.
#include <string>

#include "engine/download_settings.h"
#include "engine/file_entry.h"
#include "engine/stream_target.h"
#include "engine/transfer_setup.h"

namespace engine {

enum class SelfReplacement {
  kNotNeeded,    // the running launcher has the listed digest; nothing done
  kTerminating,  // the successor is in place, the script runs and the application was asked to
                 // terminate: the run must end at once
  kFailed,       // the fetch failed or its digest did not match (shown; status kCouldNotUpdate)
};

// Compares the running launcher (the executable path of `settings`) with `entry` and, when they
// differ, fetches `entry` beside it into `target`, whose view shows the progress.
SelfReplacement ReplaceSelf(const DownloadSettings& settings, TransferSetup& transfer,
                            StreamTarget& target, File entry);

// Writes the platform's update script (update.bat on Windows, update.sh elsewhere) into the program
// folder of `settings`, to put `entry` in place of the running launcher; returns its path, empty
// when it could not be written.
std::u16string WriteUpdateScript(const DownloadSettings& settings, const File& entry);

}  // namespace engine
