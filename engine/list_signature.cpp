/*
 * Verifies the list's Ed25519 signatures with OpenSSL. CheckListSignature parses the signature
 * file and builds the signed message once. It then tries each signature with each held key its id
 * allows, stopping at the first that verifies. It tells a signature that failed with a held key
 * apart from signatures that name only keys the launcher lacks.
 */
#include "engine/list_signature.h"

#include <openssl/evp.h>

#include <memory>

namespace engine {
namespace {

// Deleters let unique_ptr free the OpenSSL objects on every return path.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

bool IsSignedBy(std::span<const std::byte> publicKey, const Ed25519Signature& signature,
                std::string_view message) {
  // A key of the wrong size fails before OpenSSL sees it.
  if (publicKey.size() != kListKeyBytes) return false;
  const std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()),
      publicKey.size()));
  const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
  if (!key || !context ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return false;
  }
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()),
                          message.size()) == 1;
}

SignatureCheck CheckListSignature(std::span<const std::byte> keys, std::string_view signatureFile,
                                  std::string_view list) {
  const std::optional<ListSignature> signature = ReadListSignature(signatureFile);
  if (!signature) return SignatureCheck::kNoMatch;
  const std::string message = SignedListMessage(*signature, list);
  bool triedAKey = false;
  for (const KeyedSignature& keyed : signature->signatures) {
    for (const std::span<const std::byte> key : ListKeysOf(keys)) {
      // A keyed signature skips keys with another id, and a format 1 signature, which has no id,
      // is tried with every key.
      if (keyed.keyId && *keyed.keyId != KeyIdOf(key)) continue;
      triedAKey = true;
      if (IsSignedBy(key, keyed.signature, message)) return SignatureCheck::kGood;
    }
  }
  // triedAKey stays false only when no signature named a held key. For example, a single record
  // naming an unknown id gives kUnknownKey, while a failed verification with a matching key gives
  // kNoMatch.
  return triedAKey ? SignatureCheck::kNoMatch : SignatureCheck::kUnknownKey;
}

}  // namespace engine
