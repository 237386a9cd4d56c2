#pragma once
// The MD5 digest of a local file, and whether a local file has the content a list entry gives.
#include <string_view>

#include "engine/file_entry.h"

namespace engine {

// Reads the file in 64 KiB blocks (shared for reading, writing and deleting by others). When it
// cannot be opened, shows the path with the system error code as caption and returns false. A read
// error ends the digest early, so it then does not match. Safe to call from several threads.
bool FileMd5(std::u16string_view path, Md5Digest& digest);

// Whether the file at `path` has `entry`'s MD5 and, where the entry carries one, its SHA-256, both
// from one reading as FileMd5 reads (with its message for a file that cannot be opened).
bool HasListedContent(std::u16string_view path, const File& entry);

}  // namespace engine
