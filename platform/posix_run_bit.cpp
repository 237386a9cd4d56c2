#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix_path.h"
#include "platform/run_bit.h"

namespace platform {
namespace {

// Each class that may read may run; the user always may. Set-id bits go: a program the launcher
// makes runnable never runs with its owner's rights (a planted file would otherwise gain them).
mode_t RunnableMode(mode_t mode) {
  const mode_t readers = (mode & (S_IRUSR | S_IRGRP | S_IROTH)) | S_IRUSR;
  return (mode & 01777) | (readers >> 2);
}

}  // namespace

bool GiveRunBit(std::u16string_view path) {
  // O_NOFOLLOW refuses a link in the last component; O_PATH would refuse fchmod, so the file is
  // opened for reading, without blocking on a FIFO planted under the name.
  const int fd =
      ::open(NativePath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool given = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (given && RunnableMode(info.st_mode) != (info.st_mode & 07777)) {
    given = ::fchmod(fd, RunnableMode(info.st_mode)) == 0;
  }
  ::close(fd);
  return given;
}

}  // namespace platform
