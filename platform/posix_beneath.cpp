#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/beneath.h"
#include "platform/posix_beneath.h"
#include "platform/posix_path.h"

namespace platform {
namespace {

// A descriptor of our own, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int Get() const { return descriptor_; }
  int Release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
};

// Whether `name` in the folder `at` is a symbolic link; errno stays as the failed call left it.
bool IsLinkAt(int at, const std::string& name) {
  const int saved = errno;
  struct stat info;
  const bool link =
      ::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
  errno = saved;
  return link;
}

// Whether `name` in the folder `at` is a FIFO, a socket or a device node: a name that holds no data
// of its own.
bool IsSpecialAt(int at, const std::string& name) {
  struct stat info;
  return ::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode) &&
         !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode);
}

// Whether the open descriptor is a regular file.
bool IsRegular(int descriptor) {
  struct stat info;
  return ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
}

// The folder `name` in the folder `at`, never through a link and never climbing out of `at`.
int OpenFolderAt(int at, const std::string& name) {
  if (name == "..") {
    errno = EACCES;
    return -1;
  }
  return ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder that holds the last component of a relative path, reached one component at a time
// through descriptors, each opened without following a link, so nothing can be swapped in on the
// way.
struct Parent {
  Descriptor folder;    // closed when a folder could not be opened or was a link
  std::string name;     // the last component, as the OS takes it
  std::u16string link;  // the link found on the way (folder and path up to it); empty when none
};

Parent OpenParent(std::u16string_view folder, std::u16string_view relative) {
  Parent parent{
      Descriptor(::open(NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), {}, {}};
  for (std::size_t start = 0, end = 0; parent.folder.Get() >= 0; start = end + 1) {
    end = relative.find_first_of(u"\\/", start);
    const std::string name = NativePath(relative.substr(start, end - start));
    if (end == std::u16string_view::npos) {
      parent.name = name;
      break;
    }
    if (name.empty()) continue;  // a doubled separator
    Descriptor next(OpenFolderAt(parent.folder.Get(), name));
    if (next.Get() < 0 && IsLinkAt(parent.folder.Get(), name)) {
      parent.link = std::u16string(folder) + std::u16string(relative.substr(0, end));
    }
    parent.folder = std::move(next);
  }
  return parent;
}

}  // namespace

FileHandle CreateBeneath(std::u16string_view folder, std::u16string_view relative,
                         ShareMode /*share*/) {
  const Parent parent = OpenParent(folder, relative);
  if (!parent.link.empty()) ThrowRefusedLink(parent.link);
  if (parent.folder.Get() < 0) return FileHandle();
  // A FIFO, a socket or a device node at the name holds nothing of the game's, and would take what
  // is written (a FIFO would hold the open until someone reads it): it goes, and the file is
  // created anew in its place, as at a missing name.
  if (IsSpecialAt(parent.folder.Get(), parent.name)) {
    ::unlinkat(parent.folder.Get(), parent.name.c_str(), 0);
  }
  // NOTE: O_NONBLOCK makes a FIFO planted again meanwhile fail the open at once instead of holding
  // the run; regular files ignore the flag.
  Descriptor file(::openat(parent.folder.Get(), parent.name.c_str(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                           0644));
  if (file.Get() < 0 && IsLinkAt(parent.folder.Get(), parent.name)) {
    ThrowRefusedLink(std::u16string(folder) + std::u16string(relative));
  }
  if (file.Get() >= 0 && !IsRegular(file.Get())) {
    errno = ENXIO;  // planted again since: what a FIFO without a reader gives
    return FileHandle();
  }
  return FileHandle(file.Release());
}

int OpenRegularDescriptorBeneath(std::u16string_view folder, std::u16string_view relative) {
  const Parent parent = OpenParent(folder, relative);
  if (parent.folder.Get() < 0) return -1;
  Descriptor file(::openat(parent.folder.Get(), parent.name.c_str(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0 || !IsRegular(file.Get())) return -1;
  return file.Release();
}

FileHandle OpenRegularBeneath(std::u16string_view folder, std::u16string_view relative,
                              ShareMode /*share*/) {
  return FileHandle(OpenRegularDescriptorBeneath(folder, relative));
}

bool RemoveBeneath(std::u16string_view folder, std::u16string_view relative) {
  const Parent parent = OpenParent(folder, relative);
  return parent.folder.Get() >= 0 && ::unlinkat(parent.folder.Get(), parent.name.c_str(), 0) == 0;
}

bool MoveIntoPlaceBeneath(std::u16string_view folder, std::u16string_view from,
                          std::u16string_view to) {
  const Parent parent = OpenParent(folder, to);
  const std::string fromName = NativePath(from.substr(from.find_last_of(u"\\/") + 1));
  return parent.folder.Get() >= 0 && ::renameat(parent.folder.Get(), fromName.c_str(),
                                                parent.folder.Get(), parent.name.c_str()) == 0;
}

}  // namespace platform
