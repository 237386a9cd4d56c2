#include "tools/publish/file_text.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/publish/utf8_paths.h"

namespace publish {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + Utf8Text(path));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace publish
