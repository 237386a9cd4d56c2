#pragma once
// The program-wide transfer state. Only one update run transfers at a time, and only on its own
// thread, so these single instances need no lock; a new run takes them over from the last.
#include <bzlib.h>  // the codes of lastBzResult
#include <curl/curl.h>

#include <memory>
#include <string>

#include "engine/md5.h"
#include "engine/parallel_bz2_decoder.h"
#include "engine/sha256.h"

namespace engine {

// Owns a libcurl easy handle: cleaned up however its owner's scope ends.
struct CurlEasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasyHandle = std::unique_ptr<CURL, CurlEasyCleanup>;

// The libcurl easy handle for the list, the launcher's file and the batches; created at the start
// of an update run and cleaned up at its end.
extern CurlEasyHandle transferHandle;
// The bzip2 decoder of the file being written, its blocks decoded on every core; initialised anew
// for every file. Its worker threads live until the update run ends.
extern ParallelBz2Decoder strm;
// The MD5 context of the decompressed bytes of the file being written.
extern MD5_CTX c;
// Their SHA-256 context, in use while the file's entry carries a SHA-256 (File::sha256).
extern SHA256_CTX sha;
// Ends `strm`'s stream, dropping the blocks still in flight (after a failed transfer there may be).
void EndDecompression();

// The last response chunk that was not bzip2 data, for the download phase's failure message.
extern std::u16string serverMessage;

}  // namespace engine
