#pragma once
// One entry of the server's file list and the ordered set the list is read into.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha256Digest = std::array<std::uint8_t, 32>;

struct File {
  bool critical = false;  // checked by its digest in every verification (unless also `once`)
  bool once = false;      // only has to exist; an existing copy is never checked or replaced
  std::u16string path;    // relative to the game folder, backslash separators, as the list wrote it
  Md5Digest hash{};       // MD5 of the decompressed content
  std::int64_t size = 0;  // size of the .bz2 form on the server; 0 marks a done entry in work lists
  double timestamp = 0;   // compared only for order, never turned into a date
  bool runnable = false;  // a program: a POSIX launcher gives it the run bit when it writes it
  // SHA-256 of the decompressed content, where a signed list gives one and the launcher holds a
  // key: checked beside `hash`, a mismatch of either is a mismatch.
  std::optional<Sha256Digest> sha256;

  File() = default;
  // Reads `hashText` leniently (see ReadHashLenient); throws platform::Exception on a bad hash.
  File(bool isCritical, bool isOnce, std::u16string filePath, std::string_view hashText,
       std::int64_t bz2Size, double fileTimestamp);
};

// The lenient reading of file entries: the first 32 characters as 16 hexadecimal digit pairs,
// either letter case; what follows is not looked at. Throws "Invalid hash: TEXT" when they are not.
Md5Digest ReadHashLenient(std::string_view hashText);

// The strict reading of the self entry: exactly 32 hexadecimal digits, or "Invalid hash: TEXT".
void ParseSelfHash(File& entry, std::string_view hashText);

// A sha256 attribute: exactly 64 hexadecimal digits, either letter case, or "Invalid hash: TEXT".
Sha256Digest ReadSha256(std::string_view hashText);

// Orders entries by path, ignoring letter case, with the platform's locale-aware comparison.
struct FileLess {
  bool operator()(const File& a, const File& b) const;
};

// The entries of a list, without two paths that differ only in letter case.
using FileSet = std::set<File, FileLess>;

}  // namespace engine
