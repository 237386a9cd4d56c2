/*
 * Reads whole files as bytes and writes a file by way of a temporary beside it, which RenameOver
 * then moves into place.
 */
#include "tools/publish/file_text.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/publish/file_system.h"
#include "tools/publish/utf8_paths.h"

namespace publish {

std::filesystem::path TemporaryPath(const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  temporary += kTemporarySuffix;
  return temporary;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + Utf8Text(path));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAtomically(const std::filesystem::path& path, std::string_view text) {
  const std::filesystem::path temporary = TemporaryPath(path);
  {
    // trunc overwrites a temporary left by an earlier failed run. The stream is closed and checked
    // before the rename, so a short write never replaces the old file.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) throw std::runtime_error("cannot write " + Utf8Text(temporary));
  }
  RenameOver(temporary, path);
}

}  // namespace publish
