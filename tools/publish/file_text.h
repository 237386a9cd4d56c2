#pragma once
// Whole files read as bytes: the rules file, the key, the previous list and signature.
#include <filesystem>
#include <string>

namespace publish {

// The bytes of the file; throws std::runtime_error naming it when it cannot be read.
std::string ReadText(const std::filesystem::path& path);

}  // namespace publish
