#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix_beneath.h"
#include "platform/run_bit.h"

namespace platform {
namespace {

// Each class that may read may run; the user always may. The other bits stay as they are: only
// the file's owner (or root) sets a set-id bit, and the file is one of the game folder's, never
// one a link leads to.
mode_t RunnableMode(mode_t mode) {
  const mode_t readers = (mode & (S_IRUSR | S_IRGRP | S_IROTH)) | S_IRUSR;
  return (mode & 07777) | (readers >> 2);
}

}  // namespace

bool GiveRunBit(std::u16string_view folder, std::u16string_view relative) {
  // fchmod needs a descriptor opened for reading or writing (O_PATH would refuse it): reading, as
  // the descriptor never writes.
  const int fd = OpenRegularDescriptorBeneath(folder, relative);
  if (fd < 0) return false;
  struct stat info {};
  bool given = ::fstat(fd, &info) == 0;
  if (given && RunnableMode(info.st_mode) != (info.st_mode & 07777)) {
    given = ::fchmod(fd, RunnableMode(info.st_mode)) == 0;
  }
  ::close(fd);
  return given;
}

}  // namespace platform
