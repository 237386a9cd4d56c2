/*
 * Holds the content folder open and opens files only through that handle. A path must first be
 * plain, is then opened beneath the root, and is refused unless fstat reports a regular file.
 */
#include "tools/patch-server/content_root.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "tools/patch-server/beneath_open.h"

namespace patch_server {

ContentRoot::ContentRoot(const std::filesystem::path& folder)
    : root_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (!root_.IsOpen()) throw std::runtime_error(folder.string() + " is not a folder");
}

FileDescriptor ContentRoot::OpenFile(std::string_view relative) const {
  if (!IsPlainRelativePath(relative)) return {};
  FileDescriptor file = OpenBeneath(root_.Get(), std::string(relative));
  struct stat status {};
  // fstat checks what was actually opened, so a folder or a FIFO is closed and refused.
  if (!file.IsOpen() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return file;
}

}  // namespace patch_server
