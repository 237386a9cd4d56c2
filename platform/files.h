#pragma once
// Files and folders. Paths are UTF-16 with backslash separators as the file list writes them; the
// POSIX backend turns backslashes into "/" only when it hands a path to the OS.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// What other openers may do with a file while this handle holds it open (Windows share modes; POSIX
// has no mandatory sharing, so there it is a statement of intent only).
enum class ShareMode { kExclusive, kRead, kReadWrite, kAll };

// An open file. Move-only; closes on destruction.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  bool IsOpen() const { return handle_ != kClosed; }
  // Bytes read (0 at the end) or written, or -1 after a failure (see LastErrorCode).
  std::int64_t Read(void* buffer, std::size_t count);
  std::int64_t Write(const void* buffer, std::size_t count);
  // Hands what was written to the disk itself, so it outlives a crash or a power cut.
  bool Flush();
  // The size of the open file in bytes, or -1 when it cannot be told.
  std::int64_t Size() const;
  void Close();

 private:
  friend FileHandle OpenForReading(std::u16string_view path, ShareMode share);
  friend FileHandle CreateAnew(std::u16string_view path, ShareMode share);
  friend FileHandle CreateBeneath(std::u16string_view folder, std::u16string_view relative,
                                  ShareMode share);
  friend FileHandle OpenRegularBeneath(std::u16string_view folder, std::u16string_view relative,
                                       ShareMode share);
  static constexpr std::intptr_t kClosed = -1;
  explicit FileHandle(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_ = kClosed;
};

// Opens an existing file for reading; the handle is closed (IsOpen() false) on failure.
FileHandle OpenForReading(std::u16string_view path, ShareMode share);
// Creates the file, or truncates an existing one, for writing.
FileHandle CreateAnew(std::u16string_view path, ShareMode share);

// The whole content of a file; nothing when it cannot be opened or read.
std::optional<std::vector<std::byte>> ReadWholeFile(std::u16string_view path);
// Creates the file anew with `bytes` as its content; false when it cannot be created or written.
bool WriteWholeFile(std::u16string_view path, std::span<const std::byte> bytes);

// Removes a file; false when it could not be removed (also when it does not exist).
bool RemoveFile(std::u16string_view path);

// Puts the file `from` in the place of `to` in one step: a reader sees the old file or the new one,
// never a part of either, also after a crash. False when it could not.
bool MoveIntoPlace(std::u16string_view from, std::u16string_view to);

// True when the path's last component is a symbolic link, a junction or another reparse point:
// something that sends whoever opens it elsewhere.
bool IsLink(std::u16string_view path);

// Throws Exception naming `path` when it is a link (IsLink): whatever is written there would land
// somewhere else.
void RefuseLink(std::u16string_view path);
// The Exception of RefuseLink, naming `path`.
[[noreturn]] void ThrowRefusedLink(std::u16string_view path);

// True when the path names an existing file or folder.
bool FileExists(std::u16string_view path);
// Creates one folder (its parent must exist); false when it could not be created, also when it
// exists.
bool CreateFolder(std::u16string_view path);
// Creates `path` and every missing folder above it; false when one could not be created.
bool CreateFolderPath(std::u16string_view path);

// The system error code of the calling thread's last failed call (Windows: GetLastError; POSIX:
// errno).
unsigned long LastErrorCode();

}  // namespace platform
