#pragma once
// The program-wide transfer state. Only one update run transfers at a time, and only on its own
// thread, so these single instances need no lock; a new run takes them over from the last.
#include <bzlib.h>
#include <curl/curl.h>

#include <memory>
#include <string>

#include "engine/md5.h"

namespace engine {

// Owns a libcurl easy handle: cleaned up however its owner's scope ends.
struct CurlEasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasyHandle = std::unique_ptr<CURL, CurlEasyCleanup>;

// The libcurl easy handle for the list, the launcher's file and the batches; created at the start
// of an update run and cleaned up at its end.
extern CurlEasyHandle transferHandle;
// The bzip2 decompression stream of the file being written; initialised anew for every file.
extern bz_stream strm;
// The MD5 context of the decompressed bytes of the file being written.
extern MD5_CTX c;
// Ends `strm` when it holds a decompression (after a failed transfer it may): initialising it again
// over a live one would lose the old state's memory.
void EndDecompression();

// The last response chunk that was not bzip2 data, for the download phase's failure message.
extern std::u16string serverMessage;

}  // namespace engine
