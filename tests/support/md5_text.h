#pragma once
// The MD5 of bytes as the 32 hexadecimal digits a file list carries.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/md5.h"

namespace testing_support {

inline std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[16];
  MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string hex;
  for (const unsigned char byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

}  // namespace testing_support
