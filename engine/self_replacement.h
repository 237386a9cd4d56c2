#pragma once
// Self-replacement: when the list's self entry differs from the running launcher, fetch the new
// one, hand over to the update script and end.
#include "engine/file_entry.h"

namespace engine {

class TDownloaderThread;

enum class SelfReplacement {
  kNotNeeded,    // the running launcher has the listed digest; nothing done
  kTerminating,  // the successor is in place, the script runs and the application was asked to
                 // terminate: the run must end at once
  kFailed,       // the fetch failed or its digest did not match (shown; status kCouldNotUpdate)
};

SelfReplacement ReplaceSelf(TDownloaderThread& run, File entry);

// Writes the platform's update script (update.bat on Windows, update.sh elsewhere) into the program
// folder; returns its path, empty when it could not be written.
std::u16string WriteUpdateScript(TDownloaderThread& run, const File& entry);

}  // namespace engine
