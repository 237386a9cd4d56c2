/*
 * Turns hexadecimal hash text from the file list into digest bytes and builds list entries from
 * it. The three readers differ only in how strictly they check the text's length before sharing
 * one digit-pair loop, and every bad text ends in the same "Invalid hash" exception. FileLess
 * gives the case-insensitive path order that FileSet keys on.
 */
#include "engine/file_entry.h"

#include "platform/exception.h"
#include "platform/text.h"
#include "platform/text_rules.h"

namespace engine {
namespace {

[[noreturn]] void ThrowInvalidHash(std::string_view hashText) {
  throw platform::Exception(u"Invalid hash: " + platform::Utf16FromUtf8(hashText));
}

template <typename Digest>
Digest ReadDigitPairs(std::string_view hashText) {
  // Reads exactly 2 * digest.size() characters without bounds checks, so each caller's length test
  // is what keeps the indexes inside the text.
  Digest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = platform::HexDigitValue(hashText[2 * i]);
    const int low = platform::HexDigitValue(hashText[2 * i + 1]);
    if (high < 0 || low < 0) ThrowInvalidHash(hashText);
    // For example "a7" gives 10 * 16 + 7 = 167.
    digest[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return digest;
}

}  // namespace

File::File(bool isCritical, bool isOnce, std::u16string filePath, std::string_view hashText,
           std::int64_t bz2Size, double fileTimestamp)
    : critical(isCritical),
      once(isOnce),
      path(std::move(filePath)),
      hash(ReadHashLenient(hashText)),
      size(bz2Size),
      timestamp(fileTimestamp) {}

Md5Digest ReadHashLenient(std::string_view hashText) {
  // Only a minimum length: a 40-character text passes and is read from its first 32 characters.
  if (hashText.size() < 32) ThrowInvalidHash(hashText);
  return ReadDigitPairs<Md5Digest>(hashText);
}

void ParseSelfHash(File& entry, std::string_view hashText) {
  if (hashText.size() != 32) ThrowInvalidHash(hashText);
  entry.hash = ReadDigitPairs<Md5Digest>(hashText);
}

Sha256Digest ReadSha256(std::string_view hashText) {
  if (hashText.size() != 64) ThrowInvalidHash(hashText);
  return ReadDigitPairs<Sha256Digest>(hashText);
}

bool FileLess::operator()(const File& a, const File& b) const {
  // Paths equal under this comparison are one key of FileSet, so inserting a second entry that
  // differs only in letter case leaves the first in place.
  return platform::CompareTextIgnoreCase(a.path, b.path) < 0;
}

}  // namespace engine
