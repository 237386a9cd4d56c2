#include "tools/patch-server/batch_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include "tools/patch-server/batch_request.h"

namespace patch_server {
namespace {

constexpr std::size_t kPieceBytes = 256 * 1024;

}  // namespace

BatchStream::BatchStream(const ContentRoot& root, std::string list)
    : root_(root), list_(std::move(list)), piece_(kPieceBytes) {}

BatchStream::~BatchStream() {
  if (file_ >= 0) close(file_);
}

// Opens the next requested file; false when it is not there.
bool BatchStream::OpenNext() {
  std::size_t after = next_;
  const auto path = root_.Find(RelativePath(NextName(list_, after)));
  if (path) file_ = open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (file_ < 0) return false;
  next_ = after;
  return true;
}

bool BatchStream::WriteMissing(const Writer& write) {
  const std::string text = "Missing " + std::string(NextName(list_, next_));
  next_ = list_.size() + 1;
  return write(text.data(), text.size());
}

bool BatchStream::WriteNext(const Writer& write) {
  while (true) {
    if (file_ < 0) {
      if (next_ > list_.size()) {
        complete_ = true;
        return false;
      }
      if (!OpenNext()) return WriteMissing(write);
    }
    const ssize_t got = read(file_, piece_.data(), piece_.size());
    if (got > 0) return write(piece_.data(), static_cast<std::size_t>(got));
    close(file_);
    file_ = -1;
    if (got < 0) return false;  // the answer ends short; the launcher notices the missing streams
  }
}

}  // namespace patch_server
