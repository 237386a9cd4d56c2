#include "engine/transfer_globals.h"

namespace engine {

CurlEasyHandle transferHandle;
ParallelBz2Decoder strm;
MD5_CTX c{};
std::u16string serverMessage;

void EndDecompression() {
  strm.End();
}

}  // namespace engine
