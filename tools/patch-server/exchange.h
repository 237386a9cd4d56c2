#pragma once
// One request on a connection, from its complete header until its answer is logged.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/patch-server/batch_stream.h"

namespace patch_server {

struct Exchange {
  std::string method;
  std::string path;       // decoded, with its leading "/"
  std::string client;     // the player's address (behind a trusted proxy, the one it names)
  std::string userAgent;  // as sent; escaped when logged
  std::chrono::system_clock::time_point time = std::chrono::system_clock::now();
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::uint64_t ackedBefore = 0;  // the connection's acknowledged bytes when the header was in
  std::string body;               // a batch's form, gathered as it arrives
  int status = 0;                 // of the answer queued; 0 while none is
  std::uint64_t bytes = 0;        // the answer's body size; a batch counts what has left
  std::unique_ptr<BatchStream> batch;
};

}  // namespace patch_server
