/*
 * Computes a file's MD5 and, when asked, its SHA-256 in a single pass. Each 64 KiB chunk that is
 * read goes to every open OpenSSL digest context, and each context becomes lower-case hex text at
 * the end. The contexts are held in unique_ptrs, so they are freed on every way out, the throws
 * included.
 */
#include "tools/publish/file_digest.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tools/publish/utf8_paths.h"

namespace publish {
namespace {

struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

// Writes two digits per byte, high nibble first, so the byte 0x3c gives "3c".
std::string HexText(const unsigned char* bytes, unsigned length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned i = 0; i < length; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

DigestContext StartDigest(const EVP_MD* kind) {
  DigestContext context(EVP_MD_CTX_new());
  // Only a lack of memory stops OpenSSL from starting; it must not pass unseen in a release build.
  if (!context || EVP_DigestInit_ex(context.get(), kind, nullptr) != 1) {
    throw std::runtime_error("OpenSSL cannot start a digest");
  }
  return context;
}

std::string FinishDigest(EVP_MD_CTX* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  return HexText(digest, length);
}

}  // namespace

FileDigests DigestFile(const std::filesystem::path& path, bool withSha256) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + Utf8Text(path));
  const DigestContext md5 = StartDigest(EVP_md5());
  // Without SHA-256 the pointer stays null; that null skips its updates in the loop and yields an
  // empty sha256 string at the end.
  const DigestContext sha256 = withSha256 ? StartDigest(EVP_sha256()) : nullptr;
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // A short last read sets eof and fails the stream, but its gcount bytes are still fed before
    // the loop ends.
    const auto got = static_cast<std::size_t>(in.gcount());
    EVP_DigestUpdate(md5.get(), buffer.data(), got);
    if (sha256) EVP_DigestUpdate(sha256.get(), buffer.data(), got);
  }
  // The loop stops at the first failed read; eof means the whole file was taken, and anything else
  // is a read error.
  if (!in.eof()) throw std::runtime_error("cannot read " + Utf8Text(path));
  return {FinishDigest(md5.get()), sha256 ? FinishDigest(sha256.get()) : ""};
}

}  // namespace publish
