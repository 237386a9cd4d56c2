#include "tools/publish/list_signing.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "engine/list_signature.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyFree>;

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileClose>;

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

// Opened for writing only when the file did not exist, with `mode` from the start.
FilePointer CreateNew(const fs::path& path, mode_t mode) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor < 0) {
    throw std::runtime_error("cannot create " + path.string() + " (it must not exist yet)");
  }
  return FilePointer(::fdopen(descriptor, "wb"));
}

void WritePublicKey(EVP_PKEY* key, const fs::path& path) {
  std::array<unsigned char, engine::kListKeyBytes> raw{};
  std::size_t length = raw.size();
  if (EVP_PKEY_get_raw_public_key(key, raw.data(), &length) != 1 || length != raw.size()) {
    throw std::runtime_error("OpenSSL cannot give the public key");
  }
  const FilePointer file = CreateNew(path, 0644);
  if (!file || std::fwrite(raw.data(), 1, raw.size(), file.get()) != raw.size()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

KeyPointer ReadPrivateKey(const fs::path& path) {
  const FilePointer file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("cannot read the key " + path.string());
  KeyPointer key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
    throw std::runtime_error(path.string() + " is not a PEM Ed25519 private key");
  }
  return key;
}

std::uint64_t UtcSeconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::uint64_t PreviousVersion(const std::optional<std::string>& previous) {
  if (!previous) return 0;
  const auto signature = engine::ReadListSignature(*previous);
  return signature ? signature->version : 0;
}

std::uint64_t ChooseVersion(const std::optional<std::uint64_t>& wanted, std::uint64_t previous) {
  if (previous == UINT64_MAX) throw std::runtime_error("the published list has the last version");
  if (!wanted) return std::max(UtcSeconds(), previous + 1);
  if (*wanted <= previous) {
    throw std::runtime_error("--list-version " + std::to_string(*wanted) +
                             " does not grow: the published list has version " +
                             std::to_string(previous));
  }
  return *wanted;
}

}  // namespace

struct ListSigner::Key {
  KeyPointer key;
};

void MakeListKey(const fs::path& privateFile, const fs::path& publicFile) {
  const KeyPointer key = NewKey();
  {
    const FilePointer file = CreateNew(privateFile, 0600);
    if (!file ||
        PEM_write_PrivateKey(file.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
      throw std::runtime_error("cannot write " + privateFile.string());
    }
  }
  WritePublicKey(key.get(), publicFile);
}

ListSigner::ListSigner(const SigningOptions& options, const std::optional<std::string>& previous)
    : key_(std::make_unique<Key>(Key{ReadPrivateKey(options.keyFile)})),
      version_(ChooseVersion(options.version, PreviousVersion(previous))),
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
