#pragma once
// The answer to a download.php batch: the requested .bz2 files back to back, read piece by piece
// so that no file is held whole, and "Missing " + the requested name in place of the first file
// that is not there (nothing follows it).
#include <cstddef>
#include <string>

#include "tools/patch-server/content_root.h"

namespace patch_server {

class BatchStream {
 public:
  // `list`: a request list checked by ReadBatchRequest.
  BatchStream(const ContentRoot& root, std::string list);
  BatchStream(const BatchStream&) = delete;
  BatchStream& operator=(const BatchStream&) = delete;

  // Fills `buffer` with up to `room` bytes of the answer, as many as are at hand (files are
  // gathered, so small ones leave in one piece); returns 0 once nothing is left: the answer is
  // complete, or a read failed.
  std::size_t Fill(char* buffer, std::size_t room);
  // True once the whole answer has been handed out.
  bool Complete() const { return complete_ && !failed_; }
  // The number of names asked for, and the one answered "Missing" (empty while none is).
  std::size_t Names() const { return names_; }
  const std::string& Missing() const { return missing_; }

 private:
  bool OpenNext();

  const ContentRoot& root_;
  std::string list_;
  std::size_t names_;
  std::size_t next_ = 0;  // where the next name starts in list_; beyond its end after the last
  std::string pending_;   // text still to go out before anything else (the "Missing" answer)
  std::string missing_;
  FileDescriptor file_;
  bool complete_ = false;
  bool failed_ = false;
};

}  // namespace patch_server
