/*
 * Wraps POSIX calls for FileHandle and path-level file operations. Paths go through NativePath,
 * and handle_ holds the descriptor. Failures return -1 or false and leave errno for LastErrorCode.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/files.h"
#include "platform/posix_path.h"

namespace platform {

void FileHandle::Close() {
  // The exchange stores kClosed before closing, so a second Close does nothing.
  if (IsOpen()) ::close(static_cast<int>(std::exchange(handle_, kClosed)));
}

std::int64_t FileHandle::Read(void* buffer, std::size_t count) {
  ssize_t done;
  // Retries only when a signal interrupts the call; it returns 0 at end of file, -1 on other
  // errors, and may read fewer bytes than count.
  do {
    done = ::read(static_cast<int>(handle_), buffer, count);
  } while (done < 0 && errno == EINTR);
  return done;
}

std::int64_t FileHandle::Write(const void* buffer, std::size_t count) {
  std::size_t written = 0;
  while (written < count) {
    const ssize_t done = ::write(static_cast<int>(handle_),
                                 static_cast<const char*>(buffer) + written, count - written);
    if (done < 0 && errno == EINTR) continue;
    // A failure after some bytes reports the count written so far, giving a short write; -1 means
    // nothing was written. A write of 0 counts as failure.
    if (done <= 0) return written > 0 ? static_cast<std::int64_t>(written) : -1;
    written += static_cast<std::size_t>(done);
  }
  return static_cast<std::int64_t>(written);
}

bool FileHandle::Flush() {
  // fsync waits until the data reaches the device.
  return ::fsync(static_cast<int>(handle_)) == 0;
}

std::int64_t FileHandle::Size() const {
  struct stat info;
  return ::fstat(static_cast<int>(handle_), &info) == 0 ? info.st_size : -1;
}

FileHandle OpenForReading(std::u16string_view path, ShareMode /*share*/) {
  return FileHandle(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC));
}

FileHandle CreateAnew(std::u16string_view path, ShareMode /*share*/) {
  // The mode 0644 is reduced by the process umask.
  return FileHandle(
      ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

bool RemoveFile(std::u16string_view path) {
  return ::unlink(NativePath(path).c_str()) == 0;
}

bool MoveIntoPlace(std::u16string_view from, std::u16string_view to) {
  return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool IsLink(std::u16string_view path) {
  struct stat info;
  return ::lstat(NativePath(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool FileExists(std::u16string_view path) {
  struct stat info;
  // stat follows links, so a dangling link counts as missing.
  return ::stat(NativePath(path).c_str(), &info) == 0;
}

bool CreateFolder(std::u16string_view path) {
  return ::mkdir(NativePath(path).c_str(), 0755) == 0;
}

// Meaningful only right after the failed call, before anything else sets errno.
unsigned long LastErrorCode() {
  return static_cast<unsigned long>(errno);
}

}  // namespace platform
