#pragma once
// The MD5 digest of a local file.
#include <string_view>

#include "engine/file_entry.h"

namespace engine {

// Reads the file in 64 KiB blocks (shared for reading, writing and deleting by others). When it
// cannot be opened, shows the path with the system error code as caption and returns false. A read
// error ends the digest early, so it then does not match. Safe to call from several threads.
bool FileMd5(std::u16string_view path, Md5Digest& digest);

}  // namespace engine
