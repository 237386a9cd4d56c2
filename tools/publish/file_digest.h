#pragma once
// The MD5 digest of a file's content, as files.xml carries it.
#include <filesystem>
#include <string>

namespace publish {

// 32 lower-case hexadecimal digits; throws std::runtime_error when the file cannot be read.
std::string Md5OfFile(const std::filesystem::path& path);

}  // namespace publish
