/*
 * Opens a relative name beneath a folder handle. It tries openat2 with RESOLVE_BENEATH first, and
 * falls back to a walk that opens one component at a time with O_NOFOLLOW. The fallback is taken
 * when openat2 fails with ENOSYS or EPERM, and a process-wide atomic flag then sends every later
 * call straight to the walk.
 */
#include "tools/patch-server/beneath_open.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace patch_server {
namespace {

constexpr int kFileFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Set once openat2 proved unusable (old kernel, or a seccomp filter that refuses it).
std::atomic<bool> noOpenat2{false};

int Openat2(int folder, const std::string& relative) {
  open_how how{};
  how.flags = kFileFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how));
}

}  // namespace

bool IsPlainRelativePath(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return false;
  // The loop runs while start <= size, so a trailing slash or an empty path yields an empty last
  // component: "a/" splits into "a" and "" and is refused, and "/a" fails on its empty first
  // component.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, slash - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = slash + 1;
  }
  return true;
}

FileDescriptor OpenBeneathByComponents(int folder, const std::string& relative) {
  if (!IsPlainRelativePath(relative)) return {};
  FileDescriptor current;
  int at = folder;
  std::size_t start = 0;
  for (std::size_t slash; (slash = relative.find('/', start)) != std::string::npos;) {
    const std::string component = relative.substr(start, slash - start);
    // The new folder is opened from the previous handle before the move assignment closes that
    // handle; O_NOFOLLOW with O_DIRECTORY makes any link along the way fail.
    current = FileDescriptor(
        openat(at, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!current.IsOpen()) return {};
    at = current.Get();
    start = slash + 1;
  }
  // The last component is opened relative to the last folder reached, or to `folder` itself for a
  // single name, and O_NOFOLLOW refuses a link there too.
  return FileDescriptor(openat(at, relative.c_str() + start, kFileFlags | O_NOFOLLOW));
}

FileDescriptor OpenBeneath(int folder, const std::string& relative) {
  if (!noOpenat2.load(std::memory_order_relaxed)) {
    const int file = Openat2(folder, relative);
    // Any other error, such as a missing file or a link leading outside, is the answer itself.
    if (file >= 0 || (errno != ENOSYS && errno != EPERM)) return FileDescriptor(file);
    noOpenat2.store(true, std::memory_order_relaxed);
  }
  return OpenBeneathByComponents(folder, relative);
}

}  // namespace patch_server
