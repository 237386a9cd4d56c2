/*
 * Makes Ed25519 key pairs and signs files.xml with one or more private keys through OpenSSL. A
 * ListSigner reads and checks its keys and fixes the version and expiry when it is built. Sign
 * then builds the engine's signed message from those values and the list text, signs it once per
 * key in the order given, and formats the signature file through the engine. OpenSSL objects sit
 * in unique_ptrs with their free functions, so a throw releases them.
 */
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

// 64 KiB; ReadPrivateKey refuses a longer file before trying to parse it.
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
  // A null context short-circuits the rest of the test, so any failing step becomes the same
  // runtime_error.
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_keygen(context.get(), &key) != 1) {
    throw std::runtime_error("OpenSSL cannot make an Ed25519 key");
  }
  return KeyPointer(key);
}

std::array<std::byte, engine::kListKeyBytes> PublicKey(EVP_PKEY* key) {
  std::array<std::byte, engine::kListKeyBytes> raw{};
  std::size_t length = raw.size();
  // length goes in as the buffer size and comes back as the key's size; anything other than
  // exactly kListKeyBytes is refused.
  if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &length) !=
          1 ||
      length != raw.size()) {
    throw std::runtime_error("OpenSSL cannot give the public key");
  }
  return raw;
}

void WritePublicKey(EVP_PKEY* key, const fs::path& path) {
  const auto raw = PublicKey(key);
  // The public key file holds the raw key bytes, not PEM, and everyone may read it.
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
  // The memory BIO owns this text, so it is copied into the returned string before the BIO is
  // freed at the end of the scope.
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
  // An oversized file leaves memory null, which skips parsing and ends in the same not-a-key error
  // as a failed parse. The BIO reads straight from text, which outlives it.
  KeyPointer key(memory ? PEM_read_bio_PrivateKey(memory.get(), nullptr, nullptr, nullptr)
                        : nullptr);
  // A key of another type that parses as PEM is refused as well.
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
    throw std::runtime_error(Utf8Text(path) + " is not a PEM Ed25519 private key");
  }
  return key;
}

// A clock before 1970 counts as 1970.
std::uint64_t UtcSeconds() {
  // duration_cast truncates toward zero, and a negative count is clamped to 0.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

std::uint64_t ChooseVersion(const std::optional<std::uint64_t>& wanted, std::uint64_t newest,
                            std::uint64_t now) {
  const std::string signedBefore =
      "version " + std::to_string(newest) + " was signed for this folder before";
  // When newest is kVersionLimit - 1 or more, no larger version stays below the limit, so this
  // check fails before the +1 can reach or cross the limit.
  if (newest >= kVersionLimit - 1) {
    throw std::runtime_error(signedBefore + ", and a version must grow and stay below 2^63");
  }
  const std::uint64_t next = newest + 1;
  // Without --list-version the clock wins unless a signed version is already ahead of it. For
  // example, newest 1700000005 and now 1700000000 give 1700000006.
  const std::uint64_t version = wanted.value_or(std::max(now, next));
  const std::string named = "--list-version " + std::to_string(version);
  if (version < next) throw std::runtime_error(named + " does not grow: " + signedBefore);
  if (version >= kVersionLimit) {
    throw std::runtime_error(named + " is 2^63 or more; versions stay below it");
  }
  // The exception for version equal to next lets a folder whose versions already run far ahead
  // still take the very next one.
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
  engine::ListKeyId id;
};

void MakeListKey(const fs::path& privateFile, const fs::path& publicFile) {
  const KeyPointer key = NewKey();
  WriteNewFile(privateFile, PrivateKeyText(key.get()), Readers::kOwnerOnly);
  WritePublicKey(key.get(), publicFile);
}

std::vector<ListSigner::Key> ListSigner::ReadKeys(const std::vector<fs::path>& files) {
  std::vector<Key> keys;
  for (const fs::path& file : files) {
    KeyPointer key = ReadPrivateKey(file);
    const engine::ListKeyId id = engine::KeyIdOf(PublicKey(key.get()));
    // Compares key ids, so the same key given in two files is caught. keys[i] came from files[i]
    // because keys are appended in order, so the message names the earlier file correctly.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i].id == id) {
        throw std::runtime_error(Utf8Text(file) + " is the key " + Utf8Text(files[i]) +
                                 " again: give each key once");
      }
    }
    keys.push_back({std::move(key), id});
  }
  return keys;
}

namespace {

engine::Ed25519Signature SignMessage(EVP_PKEY* key, std::string_view message) {
  engine::Ed25519Signature signature{};
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        &EVP_MD_CTX_free);
  std::size_t length = signature.size();
  // Ed25519 takes no separate digest, so the digest argument is null and the whole message goes to
  // EVP_DigestSign in one call.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &length,
                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1 ||
      length != signature.size()) {
    throw std::runtime_error("OpenSSL cannot sign the list");
  }
  return signature;
}

}  // namespace

// UtcSeconds is read separately for the version and for the expiry. The days multiply in 64 bits,
// so 30 days add 2,592,000 seconds.
ListSigner::ListSigner(const SigningOptions& options, std::uint64_t newest)
    : keys_(ReadKeys(options.keyFiles)),
      version_(ChooseVersion(options.version, newest, UtcSeconds())),
      expires_(UtcSeconds() + std::uint64_t{options.expiryDays} * 86400) {}

// Defaulted here, after Key is defined, so that destroying keys_ sees the complete type.
ListSigner::~ListSigner() = default;

std::string ListSigner::Sign(std::string_view list) const {
  engine::ListSignature signature;
  signature.version = version_;
  signature.expires = expires_;
  // One key keeps the format every launcher in the field reads; several name their keys.
  for (const Key& key : keys_) {
    // Every slot exists, with its id where one is written, before SignedListMessage is called; the
    // signatures are filled in afterwards.
    signature.signatures.push_back({keys_.size() == 1 ? std::nullopt : std::optional(key.id), {}});
  }
  const std::string message = engine::SignedListMessage(signature, list);
  // Every key signs one and the same message, and index i of keys_ matches slot i.
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    signature.signatures[i].signature = SignMessage(keys_[i].key.get(), message);
  }
  return engine::SignatureFileText(signature);
}

}  // namespace publish
