/*
 * Defines the single shared transfer state that each update run's steps use.
 */
#include "engine/transfer_globals.h"

namespace engine {

CurlEasyHandle transferHandle;
ParallelBz2Decoder strm;
MD5_CTX c{};
SHA256_CTX sha{};
std::u16string serverMessage;

void EndDecompression() {
  strm.End();
}

}  // namespace engine
