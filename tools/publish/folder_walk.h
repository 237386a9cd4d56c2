#pragma once
// The walk of a game folder: what lies below it, links told apart from what they point to. The
// platforms see links differently (POSIX symbolic links; Windows reparse points), so each has its
// own walk.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace publish {

struct FoundEntry {
  enum class Kind {
    kFile,          // a regular file, or with followFileLinks a link to one
    kLinkedFolder,  // a link to a folder; never entered
    kLinkedFile,    // a link to anything but a folder, not followed
    kOther,         // a device or FIFO, or a followed link to something that is not a file
  };
  Kind kind = Kind::kFile;
  std::vector<std::string> names;  // the path below the walked folder, one UTF-8 name each
  std::filesystem::path source;    // where the entry is
  std::uintmax_t bytes = 0;        // the size of a kFile
};

// Calls `found` for every entry below `folder` but the folders that the walk enters, in no set
// order. Throws std::runtime_error or std::filesystem::filesystem_error for a folder that cannot
// be read or a name that is not Unicode text.
void WalkGameFolder(const std::filesystem::path& folder, bool followFileLinks,
                    const std::function<void(FoundEntry)>& found);

}  // namespace publish
