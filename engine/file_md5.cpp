/*
 * Computes the MD5 of a local file, and its SHA-256 in the same pass when asked, by streaming 64
 * KiB blocks through both contexts so the file is read once. FileMd5 wants MD5 alone, and
 * HasListedContent compares both digests with a list entry.
 */
#include "engine/file_md5.h"

#include <vector>

#include "engine/md5.h"
#include "engine/sha256.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace engine {
namespace {

// The MD5 of the file at `path`, and its SHA-256 too when `sha256` is given.
bool DigestFile(std::u16string_view path, Md5Digest& md5, Sha256Digest* sha256) {
  platform::FileHandle file = platform::OpenForReading(path, platform::ShareMode::kAll);
  if (!file.IsOpen()) {
    // The error code is read right after the failed open, before other calls can replace it. The
    // path becomes the box's text and the code its caption.
    const auto code = static_cast<long long>(platform::LastErrorCode());
    platform::ShowMessageBox(path, platform::DecimalText(code), platform::MessageIcon::kNone);
    return false;
  }
  MD5_CTX context;
  SHA256_CTX shaContext;
  // A failed context setup returns false without a message.
  if (MD5_Init(&context) != 1 || (sha256 && SHA256_Init(&shaContext) != 1)) return false;
  std::vector<unsigned char> block(65536);
  for (;;) {
    const std::int64_t got = file.Read(block.data(), block.size());
    // Zero is the end of the file and a negative count a read error; both end the loop.
    if (got <= 0) break;
    const auto size = static_cast<std::size_t>(got);
    if (MD5_Update(&context, block.data(), size) != 1) return false;
    if (sha256 && SHA256_Update(&shaContext, block.data(), size) != 1) return false;
  }
  // SHA256_Final runs only when a SHA-256 was asked for, through the short-circuit.
  return MD5_Final(md5.data(), &context) == 1 &&
         (!sha256 || SHA256_Final(sha256->data(), &shaContext) == 1);
}

}  // namespace

bool FileMd5(std::u16string_view path, Md5Digest& digest) {
  return DigestFile(path, digest, nullptr);
}

bool HasListedContent(std::u16string_view path, const File& entry) {
  Md5Digest md5;
  Sha256Digest sha256;
  // The SHA-256 is computed only for entries that carry one.
  if (!DigestFile(path, md5, entry.sha256 ? &sha256 : nullptr)) return false;
  // An entry without a SHA-256 matches on MD5 alone.
  return md5 == entry.hash && (!entry.sha256 || sha256 == *entry.sha256);
}

}  // namespace engine
