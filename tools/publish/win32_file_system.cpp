/*
 * Windows side of the file operations publish needs: creating a file that must not exist yet,
 * optionally open to the running user alone; replacing a file by a rename that waits out readers
 * holding the target; and a case-folded key for comparing stored names. The owner-only access list
 * is built as SDDL text from the user SID in the process token, and Windows failures become
 * std::runtime_error carrying the error number.
 */
#include <windows.h>

#include <sddl.h>

#include <cassert>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/publish/file_system.h"
#include "tools/publish/utf8_paths.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

// A file held open by a reader is moved over once the reader lets go: tried this often, this far
// apart.
constexpr int kMoveAttempts = 100;
// With 100 attempts there are 99 sleeps of 50 ms between them: about 5 seconds of waiting before
// the move gives up.
constexpr DWORD kMoveRetryMilliseconds = 50;

struct LocalRelease {
  void operator()(void* memory) const { LocalFree(memory); }
};
using LocalMemory = std::unique_ptr<void, LocalRelease>;

std::runtime_error WindowsFailure(const std::string& what, DWORD error) {
  return std::runtime_error(what + " (Windows error " + std::to_string(error) + ")");
}

// The user who runs publish, as SID text ("S-1-5-21-...").
std::wstring UserSidText() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    throw WindowsFailure("cannot read the user of this process", GetLastError());
  }
  DWORD size = 0;
  // The first call only reports the needed size; the buffer is made of uint64_t so the TOKEN_USER
  // it receives is aligned, with one extra element to round the byte count up.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<std::uint64_t> user(size / sizeof(std::uint64_t) + 1);
  const bool read = GetTokenInformation(token, TokenUser, user.data(), size, &size) != 0;
  CloseHandle(token);
  wchar_t* text = nullptr;
  if (!read ||
      !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) {
    throw WindowsFailure("cannot read the user of this process", GetLastError());
  }
  // The std::wstring returned is built from `text` before this releaser runs LocalFree on it.
  const LocalMemory release(text);
  return text;
}

// Owned by the user (O:), one entry that allows that user all file access (A;;FA), protected (P)
// from the entries that the folder hands down to new files.
LocalMemory OwnerOnlyDescriptor() {
  const std::wstring user = UserSidText();
  const std::wstring text = L"O:" + user + L"D:P(A;;FA;;;" + user + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    throw WindowsFailure("cannot make an access list for the user alone", GetLastError());
  }
  return LocalMemory(descriptor);
}

}  // namespace

void WriteNewFile(const fs::path& path, std::string_view bytes, Readers readers) {
  assert(bytes.size() < MAXDWORD);
  // With a null descriptor the new file gets the access the folder hands down.
  const LocalMemory descriptor = readers == Readers::kOwnerOnly ? OwnerOnlyDescriptor() : nullptr;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  // CREATE_NEW fails when the path already exists, and share mode 0 keeps others from opening the
  // file while it is written.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot create " + Utf8Text(path) + " (it must not exist yet)");
  }
  DWORD written = 0;
  const bool complete =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  // CloseHandle runs first, so the handle is closed even after a failed write; a short write
  // counts as a failure too.
  if (!CloseHandle(file) || !complete) throw std::runtime_error("cannot write " + Utf8Text(path));
}

void RenameOver(const fs::path& from, const fs::path& to) {
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return;
    const DWORD error = GetLastError();
    // Only the two errors that a reader holding the target produces are retried; any other error
    // throws at once.
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!held || attempt == kMoveAttempts) {
      throw WindowsFailure("cannot move " + Utf8Text(from) + " to " + Utf8Text(to), error);
    }
    Sleep(kMoveRetryMilliseconds);
  }
}

fs::path::string_type StoredNameKey(const fs::path& path) {
  // The key is the lexically normal path in invariant-locale upper case, so names differing only
  // in letter case, or in redundant separators and dot segments, give one key. The mapping must
  // keep the length or it throws; an empty path gives an empty key without calling LCMapStringEx.
  const std::wstring normal = path.lexically_normal().native();
  std::wstring key(normal.size(), L'\0');
  const int length = static_cast<int>(normal.size());
  if (length > 0 && LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, normal.data(), length,
                                  key.data(), length, nullptr, nullptr, 0) != length) {
    const DWORD error = GetLastError();
    throw WindowsFailure("cannot compare the name " + Utf8Text(path), error);
  }
  return key;
}

}  // namespace publish
