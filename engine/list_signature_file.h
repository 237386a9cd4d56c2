#pragma once
// files.xml.sig: the operator's Ed25519 signatures over the file list, with the list's version and
// expiry. Two formats share a 24-byte header:
//   0  8  magic "ZLSIG" F "\r\n", F the format: 1 or 2
//   8  8  version, unsigned little-endian: grows with every list the operator signs
//   16 8  expiry, UTC seconds since 1970, unsigned little-endian
// Format 1 (88 bytes, what one key signs and what every launcher reads) follows it with one
// signature of 64 bytes. Format 2 (several keys, during a key rotation) follows it with one to
// kMostSignatures records of 72 bytes: the id of the signing key (list_keys.h), then its 64-byte
// signature. Every signature is made over the file's header followed by the list's exact bytes:
// the signed header keeps a signature from standing for another version, another expiry, another
// format or anything but a file list. The layout alone, without cryptography, is a library of its
// own that patch-server links for its health answer; list_signature.h checks signatures.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/list_keys.h"

namespace engine {

inline constexpr std::size_t kSignatureHeaderBytes = 24;
inline constexpr std::size_t kSignatureFileBytes = 88;  // format 1
inline constexpr std::string_view kSignatureMagic{"ZLSIG\x01\r\n", 8};
inline constexpr std::string_view kSignaturesMagic{"ZLSIG\x02\r\n", 8};
inline constexpr std::size_t kMostSignatures = 16;
// The longest file of either format: its header and kMostSignatures records of format 2.
inline constexpr std::size_t kLargestSignatureFileBytes =
    kSignatureHeaderBytes + kMostSignatures * (8 + 64);

using Ed25519Signature = std::array<std::uint8_t, 64>;

struct KeyedSignature {
  std::optional<ListKeyId> keyId;  // format 2 names the key; format 1 does not
  Ed25519Signature signature{};
};

struct ListSignature {
  std::uint64_t version = 0;
  std::uint64_t expires = 0;  // UTC seconds since 1970
  // One without a key id (format 1), or one to kMostSignatures, each with its key's id (format 2).
  std::vector<KeyedSignature> signatures;
};

// The bytes the signatures of `signature` cover: its file's header, then `list`.
std::string SignedListMessage(const ListSignature& signature, std::string_view list);

// The bytes of the signature file.
std::string SignatureFileText(const ListSignature& signature);

// The signatures held in a file's bytes; nothing unless they are a signature file of either format.
std::optional<ListSignature> ReadListSignature(std::string_view bytes);

}  // namespace engine
