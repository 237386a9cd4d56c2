/*
 * Builds whole-file reading and writing, the creation of folder paths and the refusal of links on
 * top of FileHandle and the platform's open calls. Each helper holds its handle in a local, so the
 * handle is closed on every return.
 */
#include "platform/files.h"

#include <algorithm>
#include <utility>

#include "platform/beneath.h"
#include "platform/exception.h"

namespace platform {

FileHandle::FileHandle(FileHandle&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    // Closes the handle held before taking over the other's. The self check keeps a self-move from
    // closing the handle it would then keep.
    Close();
    handle_ = std::exchange(other.handle_, kClosed);
  }
  return *this;
}

FileHandle::~FileHandle() {
  Close();
}

std::optional<std::vector<std::byte>> ReadWholeFile(std::u16string_view path) {
  FileHandle file = OpenForReading(path, ShareMode::kRead);
  if (!file.IsOpen()) return std::nullopt;
  std::vector<std::byte> content;
  std::byte chunk[65536];
  for (;;) {
    const std::int64_t got = file.Read(chunk, sizeof chunk);
    if (got < 0) return std::nullopt;
    // A read of 0 marks the end of the file, while a failed read discards everything gathered so
    // far.
    if (got == 0) return content;
    content.insert(content.end(), chunk, chunk + got);
  }
}

bool WriteWholeFile(std::u16string_view path, std::span<const std::byte> bytes) {
  FileHandle file = CreateAnew(path, ShareMode::kExclusive);
  // A short write counts as a failure. Unlike WriteWholeFileBeneath, nothing is flushed here.
  return file.IsOpen() &&
         file.Write(bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size());
}

bool WriteWholeFileBeneath(std::u16string_view folder, std::u16string_view relative,
                           std::span<const std::byte> bytes) {
  FileHandle file = CreateBeneath(folder, relative, ShareMode::kExclusive);
  return file.IsOpen() &&
         file.Write(bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size()) &&
         file.Flush();
}

std::optional<std::vector<std::byte>> ReadFileStartBeneath(std::u16string_view folder,
                                                           std::u16string_view relative,
                                                           std::size_t limit) {
  FileHandle file = OpenRegularBeneath(folder, relative, ShareMode::kRead);
  // A closed handle and an unknown size both become -1, which gives nothing.
  const std::int64_t size = file.IsOpen() ? file.Size() : -1;
  if (size < 0) return std::nullopt;
  // The buffer is the smaller of the size at opening and the limit. For example, a 10 MB file with
  // a limit of 65536 gives 65536 bytes, and growth after Size is never read.
  std::vector<std::byte> bytes(std::min(static_cast<std::uint64_t>(size), std::uint64_t{limit}));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const std::int64_t got = file.Read(bytes.data() + filled, bytes.size() - filled);
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // it shrank since it was opened
    filled += static_cast<std::size_t>(got);
  }
  // Keeps only the bytes actually read, which are fewer when the file shrank.
  bytes.resize(filled);
  return bytes;
}

bool CreateFolderPath(std::u16string_view path) {
  bool created = true;
  for (std::size_t at = 0; at != std::u16string_view::npos;) {
    // Starting the search at at + 1 skips a leading separator. For C:\a\b the parts are C:, C:\a,
    // and then the whole path once find returns npos.
    at = path.find_first_of(u"\\/", at + 1);
    const std::u16string part(path.substr(0, at));
    // Folders that already exist are skipped, so a path whose folders all exist returns true.
    if (!part.empty() && !FileExists(part)) created = CreateFolder(part);
  }
  return created;
}

void RefuseLink(std::u16string_view path) {
  if (IsLink(path)) ThrowRefusedLink(path);
}

void ThrowRefusedLink(std::u16string_view path) {
  throw Exception(u"Refused to write through a link: \"" + std::u16string(path) + u"\"");
}

}  // namespace platform
