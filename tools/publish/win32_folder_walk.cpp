/*
 * Walks a game folder depth-first with the Win32 find functions and hands each file, link or other
 * entry to a callback as a FoundEntry. Folders that are not links are entered, not reported. The
 * shared `names` vector gets each entry's UTF-8 name pushed before the entry is visited and popped
 * after, so during the callback it holds the path from the game folder down to that entry. Links
 * are reported as linked folders or files, or, when file links are followed, with the size of what
 * they lead to.
 */
#include <windows.h>

#include <cwchar>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/text.h"
#include "platform/win32_text.h"
#include "tools/publish/folder_walk.h"
#include "tools/publish/utf8_paths.h"

namespace publish {
namespace {

namespace fs = std::filesystem;
using Kind = FoundEntry::Kind;
using Found = std::function<void(FoundEntry)>;

struct FindEnd {
  void operator()(HANDLE find) const { FindClose(find); }
};
using FindHandle = std::unique_ptr<void, FindEnd>;

// The list is UTF-8: a name with an unpaired surrogate has no UTF-8 form.
std::string NameText(const fs::path& folder, const wchar_t* name) {
  const std::u16string wide = platform::FromWide(name);
  std::string text = platform::Utf8FromUtf16(wide);
  // Converting back and comparing finds the lossy case: an unpaired surrogate comes out as U+FFFD
  // in UTF-8, which does not turn back into the original UTF-16.
  if (platform::Utf16FromUtf8(text) != wide) {
    throw std::runtime_error("cannot publish " + Utf8Text(folder) + "\\" + text +
                             ": the name is not valid UTF-16 text (shown with U+FFFD)");
  }
  return text;
}

// Symbolic links and junctions name another place; other reparse points (cloud placeholders,
// deduplicated files) hold the file's own content. Wine gives no tag for a Unix link to a folder.
bool IsLink(const WIN32_FIND_DATAW& data) {
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  // dwReserved0 holds the reparse tag; a zero tag counts as a link, and name-surrogate tags cover
  // symbolic links and junctions.
  return data.dwReserved0 == 0 || IsReparseTagNameSurrogate(data.dwReserved0);
}

std::uintmax_t Bytes(DWORD high, DWORD low) {
  // Example: high 1 and low 5 give 4294967296 + 5 = 4294967301 bytes.
  return (std::uintmax_t{high} << 32) | low;
}

// The size of the file a followed link leads to; nothing when it leads to no file.
std::optional<std::uintmax_t> TargetFileBytes(const fs::path& link) {
  // Without FILE_FLAG_OPEN_REPARSE_POINT the open follows the link; FILE_FLAG_BACKUP_SEMANTICS
  // lets it open a folder too, so a link to a folder is opened and then rejected below.
  const HANDLE handle = CreateFileW(link.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool file = GetFileInformationByHandle(handle, &information) &&
                    (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(handle);
  if (!file) return std::nullopt;
  return Bytes(information.nFileSizeHigh, information.nFileSizeLow);
}

void WalkFolder(const fs::path& folder, std::vector<std::string>& names, bool followFileLinks,
                const Found& found);

void Visit(const fs::path& path, const WIN32_FIND_DATAW& data, std::vector<std::string>& names,
           bool followFileLinks, const Found& found) {
  const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool link = IsLink(data);
  // A real folder adds no entry of its own: its content is walked with `names` already holding its
  // name.
  if (folder && !link) return WalkFolder(path, names, followFileLinks, found);
  FoundEntry entry{Kind::kFile, names, path};
  // Kinds in order: a link to a folder is kLinkedFolder, even when file links are followed; a
  // plain file is kFile with the size from the find data; an unfollowed file link is kLinkedFile;
  // a followed link to a file is kFile with the target's size; a followed link to nothing or to a
  // folder is kOther.
  if (folder) {
    entry.kind = Kind::kLinkedFolder;
  } else if (!link) {
    entry.bytes = Bytes(data.nFileSizeHigh, data.nFileSizeLow);
  } else if (!followFileLinks) {
    entry.kind = Kind::kLinkedFile;
  } else if (const auto bytes = TargetFileBytes(path)) {
    entry.bytes = *bytes;
  } else {
    entry.kind = Kind::kOther;
  }
  found(std::move(entry));
}

void WalkFolder(const fs::path& folder, std::vector<std::string>& names, bool followFileLinks,
                const Found& found) {
  WIN32_FIND_DATAW data{};
  // FindExInfoBasic skips the short 8.3 name and FIND_FIRST_EX_LARGE_FETCH asks for larger
  // batches; neither changes which entries come back.
  const HANDLE first = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &data,
                                        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  // A drive's root has no "." and "..": when empty, it has no entry at all.
  if (first == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return;
    throw std::runtime_error("cannot read the folder " + Utf8Text(folder));
  }
  const FindHandle find(first);
  do {
    if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) continue;
    names.push_back(NameText(folder, data.cFileName));
    Visit(folder / data.cFileName, data, names, followFileLinks, found);
    names.pop_back();
  } while (FindNextFileW(find.get(), &data));
  // The loop ends on any failure of FindNextFileW, so only ERROR_NO_MORE_FILES means the whole
  // folder was listed.
  if (GetLastError() != ERROR_NO_MORE_FILES) {
    throw std::runtime_error("cannot read the folder " + Utf8Text(folder));
  }
}

}  // namespace

void WalkGameFolder(const fs::path& folder, bool followFileLinks, const Found& found) {
  std::vector<std::string> names;
  WalkFolder(folder, names, followFileLinks, found);
}

}  // namespace publish
