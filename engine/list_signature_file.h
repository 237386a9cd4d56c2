#pragma once
// files.xml.sig: the operator's Ed25519 signature over the file list, with the list's version and
// expiry. 88 bytes:
//   0  8  magic "ZLSIG\x01\r\n" (the 1 is the format's version)
//   8  8  version, unsigned little-endian: grows with every list the operator signs
//   16 8  expiry, UTC seconds since 1970, unsigned little-endian
//   24 64 Ed25519 signature over bytes 0 to 23 followed by the list's exact bytes
// The signed header keeps a signature from standing for another version, another expiry or
// anything but a file list. The file's layout alone, without cryptography, is a library of its own
// that patch-server links for its health answer; list_signature.h checks signatures.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kSignatureFileBytes = 88;
inline constexpr std::string_view kSignatureMagic{"ZLSIG\x01\r\n", 8};

struct ListSignature {
  std::uint64_t version = 0;
  std::uint64_t expires = 0;  // UTC seconds since 1970
  std::array<std::uint8_t, 64> signature{};
};

// The bytes the signature covers: the file's first 24 bytes for `version` and `expires`, then
// `list`.
std::string SignedListMessage(std::uint64_t version, std::uint64_t expires, std::string_view list);

// The 88 bytes of a signature file.
std::string SignatureFileText(const ListSignature& signature);

// The signature held in a file's bytes; nothing unless they are 88 bytes with the magic.
std::optional<ListSignature> ReadListSignature(std::string_view bytes);

}  // namespace engine
