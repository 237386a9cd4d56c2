#pragma once
// The digests of bytes as a file list carries them: the MD5 as 32 hexadecimal digits, the SHA-256
// of a signed list as 64.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/md5.h"
#include "engine/sha256.h"

namespace testing_support {

template <std::size_t kSize>
std::string HexDigits(const unsigned char (&digest)[kSize]) {
  std::string hex;
  for (const unsigned char byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

inline std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[16];
  MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return HexDigits(digest);
}

inline std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[32];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return HexDigits(digest);
}

}  // namespace testing_support
