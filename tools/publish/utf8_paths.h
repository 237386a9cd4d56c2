#pragma once
// publish works in UTF-8 text; paths meet the file system only as std::filesystem::path. These are
// the two crossings, the same on every platform: a std::string turned into a path would be read in
// the ANSI code page on Windows.
#include <filesystem>
#include <string>
#include <string_view>

namespace publish {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// POSIX: the bytes of the path as they are. Windows: UTF-8 of the UTF-16 path.
inline std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace publish
