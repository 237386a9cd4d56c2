#include "tools/publish/list_signing.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "engine/list_signature.h"
#include "tools/publish/file_system.h"
#include "tools/publish/file_text.h"
#include "tools/publish/utf8_paths.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLongestKeyText = 64 * 1024;

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyFree>;

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using BioPointer = std::unique_ptr<BIO, BioFree>;

KeyPointer NewKey() {
  EVP_PKEY* key = nullptr;
  const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
      EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_keygen(context.get(), &key) != 1) {
    throw std::runtime_error("OpenSSL cannot make an Ed25519 key");
  }
  return KeyPointer(key);
}

void WritePublicKey(EVP_PKEY* key, const fs::path& path) {
  std::array<unsigned char, engine::kListKeyBytes> raw{};
  std::size_t length = raw.size();
  if (EVP_PKEY_get_raw_public_key(key, raw.data(), &length) != 1 || length != raw.size()) {
    throw std::runtime_error("OpenSSL cannot give the public key");
  }
  WriteNewFile(path, {reinterpret_cast<const char*>(raw.data()), raw.size()}, Readers::kEveryone);
}

// The PEM text of the private key, made in memory: the file is written by the platform's own
// calls, which give it its owner-only access from the start.
std::string PrivateKeyText(EVP_PKEY* key) {
  const BioPointer memory(BIO_new(BIO_s_mem()));
  char* text = nullptr;
  if (!memory ||
      PEM_write_bio_PrivateKey(memory.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    throw std::runtime_error("OpenSSL cannot write the private key");
  }
  const long length = BIO_get_mem_data(memory.get(), &text);
  return std::string(text, static_cast<std::size_t>(length));
}

KeyPointer ReadPrivateKey(const fs::path& path) {
  std::string text;
  try {
    text = ReadText(path);
  } catch (const std::runtime_error&) {
    throw std::runtime_error("cannot read the key " + Utf8Text(path));
  }
  // A PEM Ed25519 key is a few lines; anything far longer is some other file.
  const BioPointer memory(text.size() > kLongestKeyText
                              ? nullptr
                              : BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  KeyPointer key(memory ? PEM_read_bio_PrivateKey(memory.get(), nullptr, nullptr, nullptr)
                        : nullptr);
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
    throw std::runtime_error(Utf8Text(path) + " is not a PEM Ed25519 private key");
  }
  return key;
}

// A clock before 1970 counts as 1970.
std::uint64_t UtcSeconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

std::uint64_t ChooseVersion(const std::optional<std::uint64_t>& wanted, std::uint64_t newest,
                            std::uint64_t now) {
  const std::string signedBefore =
      "version " + std::to_string(newest) + " was signed for this folder before";
  if (newest >= kVersionLimit - 1) {
    throw std::runtime_error(signedBefore + ", and a version must grow and stay below 2^63");
  }
  const std::uint64_t next = newest + 1;
  const std::uint64_t version = wanted.value_or(std::max(now, next));
  const std::string named = "--list-version " + std::to_string(version);
  if (version < next) throw std::runtime_error(named + " does not grow: " + signedBefore);
  if (version >= kVersionLimit) {
    throw std::runtime_error(named + " is 2^63 or more; versions stay below it");
  }
  if (version > now + kFarthestAhead && version != next) {
    throw std::runtime_error(named + " is more than 100 years ahead of the clock (UTC second " +
                             std::to_string(now) +
                             "): players who took it would refuse every list versioned by the "
                             "clock for a century");
  }
  return version;
}

}  // namespace

struct ListSigner::Key {
  KeyPointer key;
};

void MakeListKey(const fs::path& privateFile, const fs::path& publicFile) {
  const KeyPointer key = NewKey();
  WriteNewFile(privateFile, PrivateKeyText(key.get()), Readers::kOwnerOnly);
  WritePublicKey(key.get(), publicFile);
}

ListSigner::ListSigner(const SigningOptions& options, std::uint64_t newest)
    : key_(std::make_unique<Key>(Key{ReadPrivateKey(options.keyFile)})),
      version_(ChooseVersion(options.version, newest, UtcSeconds())),
      expires_(UtcSeconds() + std::uint64_t{options.expiryDays} * 86400) {}

ListSigner::~ListSigner() = default;

std::string ListSigner::Sign(std::string_view list) const {
  engine::ListSignature signature;
  signature.version = version_;
  signature.expires = expires_;
  const std::string message = engine::SignedListMessage(version_, expires_, list);
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        &EVP_MD_CTX_free);
  std::size_t length = signature.signature.size();
  if (!context ||
      EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature.signature.data(), &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1 ||
      length != signature.signature.size()) {
    throw std::runtime_error("OpenSSL cannot sign the list");
  }
  return engine::SignatureFileText(signature);
}

}  // namespace publish
