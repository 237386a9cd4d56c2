#include "engine/list_signature.h"

#include <openssl/evp.h>

#include <memory>

namespace engine {
namespace {

constexpr std::size_t kHeaderBytes = 24;

void AppendNumber(std::string& text, std::uint64_t number) {
  for (int i = 0; i < 8; ++i) text += static_cast<char>((number >> (8 * i)) & 0xff);
}

std::uint64_t NumberAt(std::string_view bytes, std::size_t offset) {
  std::uint64_t number = 0;
  for (int i = 0; i < 8; ++i) {
    number |= std::uint64_t{static_cast<unsigned char>(bytes[offset + i])} << (8 * i);
  }
  return number;
}

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::string SignedListMessage(std::uint64_t version, std::uint64_t expires, std::string_view list) {
  std::string message(kSignatureMagic);
  AppendNumber(message, version);
  AppendNumber(message, expires);
  return message.append(list);
}

std::string SignatureFileText(const ListSignature& signature) {
  std::string text = SignedListMessage(signature.version, signature.expires, "");
  text.append(signature.signature.begin(), signature.signature.end());
  return text;
}

std::optional<ListSignature> ReadListSignature(std::string_view bytes) {
  if (bytes.size() != kSignatureFileBytes || !bytes.starts_with(kSignatureMagic)) {
    return std::nullopt;
  }
  ListSignature signature;
  signature.version = NumberAt(bytes, 8);
  signature.expires = NumberAt(bytes, 16);
  for (std::size_t i = 0; i < signature.signature.size(); ++i) {
    signature.signature[i] = static_cast<std::uint8_t>(bytes[kHeaderBytes + i]);
  }
  return signature;
}

bool IsSignedBy(std::span<const std::byte> publicKey, const ListSignature& signature,
                std::string_view list) {
  if (publicKey.size() != kListKeyBytes) return false;
  const std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
      publicKey.size()));
  const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  if (!key || !context ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return false;
  }
  const std::string message = SignedListMessage(signature.version, signature.expires, list);
  return EVP_DigestVerify(context.get(), signature.signature.data(), signature.signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()),
                          message.size()) == 1;
}

}  // namespace engine
