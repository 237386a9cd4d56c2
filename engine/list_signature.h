#pragma once
// The check of files.xml.sig (its layout: list_signature_file.h) against the operator's keys.
#include <cstddef>
#include <span>
#include <string_view>

#include "engine/list_keys.h"
#include "engine/list_signature_file.h"

namespace engine {

// True when the private half of the 32-byte `publicKey` made `signature` over `message`
// (SignedListMessage).
bool IsSignedBy(std::span<const std::byte> publicKey, const Ed25519Signature& signature,
                std::string_view message);

enum class SignatureCheck {
  kGood,        // a signature verifies with one of the keys
  kNoMatch,     // malformed, or no signature verifies with a key the launcher holds
  kUnknownKey,  // every signature names a key the launcher does not hold
};

// How the signature file `signatureFile` vouches for `list` to a launcher that holds `keys`
// (IsListKeySet's): any signature that verifies with any of them will do. A format 1 signature
// names no key and is tried with each.
SignatureCheck CheckListSignature(std::span<const std::byte> keys, std::string_view signatureFile,
                                  std::string_view list);

}  // namespace engine
