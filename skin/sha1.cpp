#include "skin/sha1.h"

#include <openssl/evp.h>

#include <cassert>

namespace skin {

Sha1 Sha1Digest(std::span<const std::byte> bytes) {
  Sha1 digest;
  unsigned int length = 0;
  const int done =
      EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(digest.data()),
                 &length, EVP_sha1(), nullptr);
  // Only an out-of-memory inside OpenSSL can fail a one-shot digest of a buffer.
  assert(done == 1 && length == digest.size());
  (void)done;
  return digest;
}

}  // namespace skin
