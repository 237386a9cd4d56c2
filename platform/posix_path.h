#pragma once
// The OS form of a path on POSIX: UTF-8, with the file list's backslash separators turned into "/".
#include <string>
#include <string_view>

#include "platform/text.h"

namespace platform {

inline std::string NativePath(std::u16string_view path) {
  std::string native = Utf8FromUtf16(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace platform
