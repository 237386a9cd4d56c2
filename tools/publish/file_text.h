#pragma once
// Whole files read as bytes (the rules file, the key, the previous list and signature) and written
// in one step (the list, its signature and the version record).
#include <filesystem>
#include <string>
#include <string_view>

namespace publish {

// The suffix of a file while publish writes it, before it is renamed into place; --prune removes
// what a failed publish left under it.
inline constexpr const char* kTemporarySuffix = ".publish-tmp";

// `path` with kTemporarySuffix.
std::filesystem::path TemporaryPath(const std::filesystem::path& path);

// The bytes of the file; throws std::runtime_error naming it when it cannot be read.
std::string ReadText(const std::filesystem::path& path);

// Writes `text` under TemporaryPath(path) and renames it over `path` (RenameOver), so that a
// reader, or a publish that fails, finds the old file or the new one. Throws std::runtime_error.
void WriteAtomically(const std::filesystem::path& path, std::string_view text);

}  // namespace publish
