#include "tools/patch-server/content_root.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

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

ContentRoot::ContentRoot(const std::filesystem::path& folder) {
  char real[PATH_MAX];
  struct stat status {};
  if (!realpath(folder.c_str(), real) || stat(real, &status) != 0 || !S_ISDIR(status.st_mode)) {
    throw std::runtime_error(folder.string() + " is not a folder");
  }
  root_ = real;
  if (root_.back() != '/') root_ += '/';
}

FileDescriptor ContentRoot::OpenFile(std::string_view relative) const {
  if (ClimbsOrIsAbsolute(relative)) return {};
  char real[PATH_MAX];
  if (!realpath((root_ + std::string(relative)).c_str(), real)) return {};
  // A symbolic link may point anywhere; only what resolves below the root is served.
  if (std::string_view(real).substr(0, root_.size()) != root_) return {};
  FileDescriptor file(open(real, O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (file.IsOpen() && (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))) return {};
  return file;
}

}  // namespace patch_server
