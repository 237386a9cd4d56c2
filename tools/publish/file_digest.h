#pragma once
// The digests of a file's content, as files.xml carries them.
#include <filesystem>
#include <string>

namespace publish {

struct FileDigests {
  std::string md5;     // 32 lower-case hexadecimal digits
  std::string sha256;  // 64 lower-case hexadecimal digits; empty when not asked for
};

// Reads the file once for both; throws std::runtime_error when it cannot be read.
FileDigests DigestFile(const std::filesystem::path& path, bool withSha256);

}  // namespace publish
