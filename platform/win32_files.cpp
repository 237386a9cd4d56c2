/*
 * Win32 backend of the portable file layer: a FileHandle keeps a HANDLE as an integer, with -1 for
 * a failed open, and its methods pass it straight to the Win32 calls. The open functions share one
 * helper that also turns a ShareMode into share flags. The path operations each wrap a single
 * Win32 call and return whether it succeeded; LastErrorCode then tells why one failed.
 */
#include <windows.h>

#include <utility>

#include "platform/files.h"
#include "platform/win32_share_mode.h"
#include "platform/win32_text.h"

namespace platform {
namespace {

HANDLE AsHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

// CreateFileW reports failure with INVALID_HANDLE_VALUE rather than null; that value is turned
// into -1 here.
std::intptr_t Open(std::u16string_view path, DWORD access, ShareMode share, DWORD disposition) {
  const HANDLE handle = CreateFileW(WideZ(path).c_str(), access, ShareFlags(share), nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

}  // namespace

// Each mode lets other openers do one more thing than the mode before: read, then also write, then
// also delete or rename. An unlisted value shares nothing.
unsigned long ShareFlags(ShareMode share) {
  switch (share) {
    case ShareMode::kExclusive:
      return 0;
    case ShareMode::kRead:
      return FILE_SHARE_READ;
    case ShareMode::kReadWrite:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case ShareMode::kAll:
      return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  }
  return 0;
}

void FileHandle::Close() {
  // std::exchange marks the handle closed before CloseHandle runs, so a second Close does nothing.
  if (IsOpen()) CloseHandle(AsHandle(std::exchange(handle_, kClosed)));
}

std::int64_t FileHandle::Read(void* buffer, std::size_t count) {
  DWORD done = 0;
  // One ReadFile takes at most MAXDWORD bytes, so a larger request reads no more than that; the
  // result is the count read, which can be fewer than asked.
  const DWORD chunk = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
  if (!ReadFile(AsHandle(handle_), buffer, chunk, &done, nullptr)) return -1;
  return done;
}

std::int64_t FileHandle::Write(const void* buffer, std::size_t count) {
  std::size_t written = 0;
  // Writes in chunks of at most MAXDWORD bytes. A failed or zero-byte write stops the loop: after
  // some bytes the partial count is returned, with none -1.
  while (written < count) {
    const std::size_t left = count - written;
    const DWORD chunk = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
    DWORD done = 0;
    if (!WriteFile(AsHandle(handle_), static_cast<const char*>(buffer) + written, chunk, &done,
                   nullptr) ||
        done == 0) {
      return written > 0 ? static_cast<std::int64_t>(written) : -1;
    }
    written += done;
  }
  return static_cast<std::int64_t>(written);
}

bool FileHandle::Flush() {
  return FlushFileBuffers(AsHandle(handle_)) != 0;
}

std::int64_t FileHandle::Size() const {
  LARGE_INTEGER size;
  return GetFileSizeEx(AsHandle(handle_), &size) ? size.QuadPart : -1;
}

FileHandle OpenForReading(std::u16string_view path, ShareMode share) {
  return FileHandle(Open(path, GENERIC_READ, share, OPEN_EXISTING));
}

FileHandle CreateAnew(std::u16string_view path, ShareMode share) {
  return FileHandle(Open(path, GENERIC_WRITE, share, CREATE_ALWAYS));
}

bool RemoveFile(std::u16string_view path) {
  return DeleteFileW(WideZ(path).c_str()) != 0;
}

bool MoveIntoPlace(std::u16string_view from, std::u16string_view to) {
  return MoveFileExW(WideZ(from).c_str(), WideZ(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool IsLink(std::u16string_view path) {
  const DWORD attributes = GetFileAttributesW(WideZ(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool FileExists(std::u16string_view path) {
  return GetFileAttributesW(WideZ(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CreateFolder(std::u16string_view path) {
  return CreateDirectoryW(WideZ(path).c_str(), nullptr) != 0;
}

unsigned long LastErrorCode() {
  return GetLastError();
}

}  // namespace platform
