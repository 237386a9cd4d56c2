#pragma once
// The file operations of publish whose meaning differs between the platforms.
#include <filesystem>
#include <string_view>

namespace publish {

enum class Readers {
  kEveryone,   // POSIX mode 0644 (less the umask); on Windows the access the folder hands down
  kOwnerOnly,  // only the user who runs publish (POSIX mode 0600; on Windows below)
};

// Creates `path`, which must not exist yet, with `bytes` as its content. On Windows a kOwnerOnly
// file has that user as its owner and an access list of one entry, full access for that user,
// protected from what the folder hands down. Throws std::runtime_error.
void WriteNewFile(const std::filesystem::path& path, std::string_view bytes, Readers readers);

// Puts `from` in the place of `to` in one step: a reader sees the old file or the new one. On
// Windows a reader that holds `to` open without delete sharing (a web server sending it) blocks
// the move for a moment; it is tried again for up to five seconds. Throws std::runtime_error or
// std::filesystem::filesystem_error.
void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);

// The form under which the file system knows a path: two paths with the same key name one file.
// POSIX: the normal form of the path, byte for byte. Windows: the normal form in upper case, since
// letter case does not tell names apart there.
std::filesystem::path::string_type StoredNameKey(const std::filesystem::path& path);

}  // namespace publish
