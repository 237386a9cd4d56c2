#include "tools/patch-server/content_root.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "tools/patch-server/beneath_open.h"

namespace patch_server {
namespace {

bool ClimbsOrIsAbsolute(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return true;
  if (relative.find('\0') != std::string_view::npos) return true;
  for (std::size_t start = 0; start <= relative.size();) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    if (relative.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

ContentRoot::ContentRoot(const std::filesystem::path& folder)
    : root_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (!root_.IsOpen()) throw std::runtime_error(folder.string() + " is not a folder");
}

FileDescriptor ContentRoot::OpenFile(std::string_view relative) const {
  if (ClimbsOrIsAbsolute(relative)) return {};
  FileDescriptor file = OpenBeneath(root_.Get(), std::string(relative));
  struct stat status {};
  if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return file;
}

}  // namespace patch_server
