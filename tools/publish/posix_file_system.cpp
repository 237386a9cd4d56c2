/*
 * POSIX versions of the publish file operations: creating a file that must not exist yet and
 * writing it in full, renaming over a target, and the key by which stored names are compared.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "tools/publish/file_system.h"
#include "tools/publish/utf8_paths.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(descriptor, bytes.data(), bytes.size());
    // A write interrupted by a signal is retried, a short write continues with the remaining
    // bytes, and a zero or failed write gives up.
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

}  // namespace

void WriteNewFile(const fs::path& path, std::string_view bytes, Readers readers) {
  // 0600 leaves a file such as the private key readable by its owner only; the process umask may
  // clear further bits.
  const mode_t mode = readers == Readers::kOwnerOnly ? 0600 : 0644;
  // O_EXCL: created here with its mode from the start, never an existing file or a link's target.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor < 0) {
    throw std::runtime_error("cannot create " + Utf8Text(path) + " (it must not exist yet)");
  }
  const bool written = WriteAll(descriptor, bytes);
  // The descriptor is closed even after a failed write, and a failing close counts as a failed
  // write.
  if (::close(descriptor) != 0 || !written) {
    throw std::runtime_error("cannot write " + Utf8Text(path));
  }
}

void RenameOver(const fs::path& from, const fs::path& to) {
  fs::rename(from, to);
}

fs::path::string_type StoredNameKey(const fs::path& path) {
  return path.lexically_normal().native();
}

}  // namespace publish
