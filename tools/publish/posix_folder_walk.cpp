#include "tools/publish/folder_walk.h"
#include "tools/publish/utf8_paths.h"

namespace publish {
namespace {

namespace fs = std::filesystem;
using Kind = FoundEntry::Kind;

Kind KindOf(const fs::directory_entry& entry, bool followFileLinks) {
  if (entry.is_directory()) return Kind::kLinkedFolder;
  if (entry.is_symlink() && !followFileLinks) return Kind::kLinkedFile;
  return entry.is_regular_file() ? Kind::kFile : Kind::kOther;
}

}  // namespace

void WalkGameFolder(const fs::path& folder, bool followFileLinks,
                    const std::function<void(FoundEntry)>& found) {
  // The iterator enters no linked folder: a link is a folder of the walk only by what it names.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_directory() && !entry.is_symlink()) continue;
    FoundEntry item{KindOf(entry, followFileLinks), {}, entry.path()};
    for (const fs::path& part : entry.path().lexically_relative(folder)) {
      item.names.push_back(Utf8Text(part));
    }
    if (item.kind == Kind::kFile) item.bytes = entry.file_size();
    found(std::move(item));
  }
}

}  // namespace publish
