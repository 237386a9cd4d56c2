#pragma once
// The answer to a download.php batch: the requested .bz2 files back to back, read piece by piece
// so that no file is held whole, and "Missing " + the requested name in place of the first file
// that is not there (nothing follows it).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tools/patch-server/content_root.h"

namespace patch_server {

class BatchStream {
 public:
  // `list`: a request list checked by ReadBatchRequest.
  BatchStream(const ContentRoot& root, std::string list);
  BatchStream(const BatchStream&) = delete;
  BatchStream& operator=(const BatchStream&) = delete;

  // Hands the next piece of the answer to `write`; returns false once nothing is left (the answer
  // is complete, or a read failed) or when `write` failed.
  using Writer = std::function<bool(const char*, std::size_t)>;
  bool WriteNext(const Writer& write);
  // True once the whole answer has been handed out.
  bool Complete() const { return complete_ && !failed_; }

 private:
  std::size_t Fill();
  bool OpenNext();

  const ContentRoot& root_;
  std::string list_;
  std::size_t next_ = 0;  // where the next name starts in list_; beyond its end after the last
  // Small files are gathered into one piece: one write per piece, not one per file.
  std::vector<char> piece_;
  std::string pending_;  // text still to go out before anything else (the "Missing" answer)
  FileDescriptor file_;
  bool complete_ = false;
  bool failed_ = false;
};

}  // namespace patch_server
