#pragma once
// The files of a game folder that publish turns into list entries.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/own_files.h"

namespace publish {

struct GameFile {
  std::string listPath;  // UTF-8, backslash separators, as files.xml names it
  std::filesystem::path source;
  std::uintmax_t bytes = 0;
};

// Every regular file below `folder`, sorted by list path. Links to folders and special files are
// skipped with a warning on `warnings`, and so are links to files unless `followFileLinks`: a
// link could publish a file from anywhere on the operator's machine. So are the launcher's own
// files (`launcherFiles`), which a game folder holds once a launcher has run in it: the launcher
// refuses a list that names one. Throws
// std::runtime_error listing every path that is unsafe on a player's machine (see path_rules.h)
// and every pair of paths that differ only in letter case (the launcher would keep only one).
std::vector<GameFile> ScanGameFolder(const std::filesystem::path& folder, bool followFileLinks,
                                     const engine::OwnFiles& launcherFiles, std::ostream& warnings);

}  // namespace publish
