#pragma once
// One request on a connection, from its complete header until its answer is logged.
#include <cstdint>
#include <memory>
#include <string>

#include "tools/patch-server/batch_stream.h"

namespace patch_server {

struct Exchange {
  std::string method;
  std::string path;         // decoded, with its leading "/"
  std::string body;         // a batch's form, gathered as it arrives
  int status = 0;           // of the answer queued; 0 while none is
  std::uint64_t bytes = 0;  // the answer's body size; a batch counts what has left
  std::unique_ptr<BatchStream> batch;
};

}  // namespace patch_server
