#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/beneath.h"
#include "platform/win32_share_mode.h"
#include "platform/win32_text.h"

namespace platform {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

OwnedHandle Own(HANDLE handle) {
  return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Whether the object behind `handle` is a reparse point (a symbolic link, a junction...). Opened
// with FILE_FLAG_OPEN_REPARSE_POINT the handle is the link itself, never where it points; one whose
// attributes cannot be read counts as a link too, since nothing then says it is not one.
bool IsReparsePoint(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  return !GetFileInformationByHandle(handle, &information) ||
         (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Whether `handle` is a file of the disk as itself: not a pipe or a device, not a folder and not a
// reparse point.
bool IsRegularFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  constexpr DWORD kNotRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  return GetFileType(handle) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & kNotRegular) == 0;
}

// Every folder of a relative path, opened in turn as itself (not followed) and held open without
// delete sharing until the caller is done: none of them can then be renamed, removed or replaced
// by a link, so the path resolves through these very folders.
struct PinnedFolders {
  std::vector<OwnedHandle> handles;
  bool complete = false;  // every folder was opened and none is a link
  std::u16string link;    // the link found on the way (folder and path up to it); empty when none
};

// Whether a component of `relative` climbs (".."): Windows resolves one by the text alone, above
// the folder, so such a path is not below it.
bool Climbs(std::u16string_view relative) {
  for (std::size_t start = 0; start <= relative.size();) {
    const std::size_t end = std::min(relative.find_first_of(u"\\/", start), relative.size());
    if (relative.substr(start, end - start) == u"..") return true;
    start = end + 1;
  }
  return false;
}

PinnedFolders PinFolders(std::u16string_view folder, std::u16string_view relative) {
  PinnedFolders pinned;
  if (Climbs(relative)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return pinned;
  }
  for (std::size_t end = relative.find_first_of(u"\\/"); end != std::u16string_view::npos;
       end = relative.find_first_of(u"\\/", end + 1)) {
    if (end == 0 || relative[end - 1] == u'\\' || relative[end - 1] == u'/') continue;
    const std::u16string path = std::u16string(folder) + std::u16string(relative.substr(0, end));
    // Reading the folder's entries is what takes part in sharing; attributes alone would not pin.
    OwnedHandle handle =
        Own(CreateFileW(WideZ(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) return pinned;
    // NOTE: Wine opens a Unix link to a folder as its target even with FILE_FLAG_OPEN_REPARSE_POINT
    // and shows the link only in the attributes of the name; the folder is pinned by now, so
    // asking by name as well leaves no gap.
    if (IsReparsePoint(handle.get()) || IsLink(path)) {
      pinned.link = path;
      return pinned;
    }
    pinned.handles.push_back(std::move(handle));
  }
  pinned.complete = true;
  return pinned;
}

// Whether the last component of `path` is a link, keeping the error code of the call that failed.
bool IsLinkKeepingError(std::u16string_view path) {
  const DWORD error = GetLastError();
  const bool link = IsLink(path);
  SetLastError(error);
  return link;
}

}  // namespace

FileHandle CreateBeneath(std::u16string_view folder, std::u16string_view relative,
                         ShareMode share) {
  const PinnedFolders pinned = PinFolders(folder, relative);
  if (!pinned.link.empty()) ThrowRefusedLink(pinned.link);
  if (!pinned.complete) return FileHandle();
  const std::u16string path = std::u16string(folder) + std::u16string(relative);
  OwnedHandle file =
      Own(CreateFileW(WideZ(path).c_str(), GENERIC_WRITE, ShareFlags(share), nullptr, CREATE_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) {
    if (IsLinkKeepingError(path)) ThrowRefusedLink(path);
    return FileHandle();
  }
  if (IsReparsePoint(file.get())) ThrowRefusedLink(path);
  return FileHandle(reinterpret_cast<std::intptr_t>(file.release()));
}

FileHandle OpenRegularBeneath(std::u16string_view folder, std::u16string_view relative,
                              ShareMode share) {
  const PinnedFolders pinned = PinFolders(folder, relative);
  if (!pinned.complete) return FileHandle();
  const std::u16string path = std::u16string(folder) + std::u16string(relative);
  OwnedHandle file = Own(CreateFileW(WideZ(path).c_str(), GENERIC_READ, ShareFlags(share), nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  // Not a link is asked by name as well: Wine opens a Unix link as its target.
  if (!file || !IsRegularFile(file.get()) || IsLink(path)) return FileHandle();
  return FileHandle(reinterpret_cast<std::intptr_t>(file.release()));
}

bool RemoveBeneath(std::u16string_view folder, std::u16string_view relative) {
  const PinnedFolders pinned = PinFolders(folder, relative);
  return pinned.complete &&
         DeleteFileW(WideZ(std::u16string(folder) + std::u16string(relative)).c_str()) != 0;
}

bool MoveIntoPlaceBeneath(std::u16string_view folder, std::u16string_view from,
                          std::u16string_view to) {
  const PinnedFolders pinned = PinFolders(folder, to);
  return pinned.complete && MoveIntoPlace(std::u16string(folder) + std::u16string(from),
                                          std::u16string(folder) + std::u16string(to));
}

}  // namespace platform
