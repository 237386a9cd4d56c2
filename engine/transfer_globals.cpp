#include "engine/transfer_globals.h"

namespace engine {

CurlEasyHandle transferHandle;
bz_stream strm{};
MD5_CTX c{};
std::u16string serverMessage;

void EndDecompression() {
  if (strm.state != nullptr) BZ2_bzDecompressEnd(&strm);
}

}  // namespace engine
