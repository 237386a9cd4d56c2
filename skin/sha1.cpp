#include "skin/sha1.h"

#include <openssl/evp.h>

#include "platform/invariant.h"

namespace skin {

Sha1 Sha1Digest(std::span<const std::byte> bytes) {
  Sha1 digest;
  unsigned int length = 0;
  const int done =
      EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(digest.data()),
                 &length, EVP_sha1(), nullptr);
  // Only an out-of-memory inside OpenSSL can fail a one-shot digest of a buffer; it starts the
  // library's digest, so the check stays in release builds.
  LAUNCHER_CHECK(u"Units\\Sha1", done == 1 && length == digest.size());
  return digest;
}

}  // namespace skin
