#pragma once
// Compression of one game file into its .bz2 form.
#include <cstdint>
#include <filesystem>

namespace publish {

// Writes `source` compressed with bzip2 (900,000-byte blocks) to `target`, created anew; returns
// the size of what was written. Throws std::runtime_error when a file cannot be read or written.
std::int64_t CompressFile(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace publish
