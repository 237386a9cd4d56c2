#include "engine/transfer_globals.h"

namespace engine {

CURL* transferHandle = nullptr;
bz_stream strm{};
MD5_CTX c{};
std::u16string serverMessage;

}  // namespace engine
