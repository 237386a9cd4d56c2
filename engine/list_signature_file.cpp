/*
 * Reads and writes the files.xml.sig layout without cryptography. Numbers are built and read byte
 * by byte as little-endian, so the host's byte order does not matter. SignedListMessage builds the
 * covered header, and SignatureFileText reuses it with an empty list before appending the records.
 * ReadListSignature is their inverse: it picks the format by its magic and checks the length that
 * format needs.
 */
#include "engine/list_signature_file.h"

#include <algorithm>

namespace engine {
namespace {

// One format 2 record: an 8-byte key id, then the 64-byte signature.
constexpr std::size_t kKeyedSignatureBytes = 8 + 64;

void AppendNumber(std::string& text, std::uint64_t number) {
  // For example 0x0102 gives the bytes 02 01 00 00 00 00 00 00.
  for (int i = 0; i < 8; ++i) text += static_cast<char>((number >> (8 * i)) & 0xff);
}

// Needs 8 bytes from `offset`; ReadListSignature checks the header length first.
std::uint64_t NumberAt(std::string_view bytes, std::size_t offset) {
  std::uint64_t number = 0;
  for (int i = 0; i < 8; ++i) {
    number |= std::uint64_t{static_cast<unsigned char>(bytes[offset + i])} << (8 * i);
  }
  return number;
}

template <std::size_t kSize>
std::array<std::uint8_t, kSize> BytesAt(std::string_view bytes, std::size_t offset) {
  std::array<std::uint8_t, kSize> copy{};
  std::transform(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + kSize), copy.begin(),
                 [](char c) { return static_cast<std::uint8_t>(c); });
  return copy;
}

bool IsKeyed(const ListSignature& signature) {
  // The format follows the content: one signature without an id is format 1, and anything else,
  // including none, is format 2. Writing and reading therefore agree on the magic.
  return signature.signatures.size() != 1 || signature.signatures.front().keyId.has_value();
}

// The signatures of format 2 after its header; nothing when `body` is not whole records.
std::optional<std::vector<KeyedSignature>> KeyedSignatures(std::string_view body) {
  const std::size_t count = body.size() / kKeyedSignatureBytes;
  // For example a body of 144 bytes is two records, while 100 bytes, an empty body, or more than
  // 16 records give nothing.
  if (body.size() % kKeyedSignatureBytes != 0 || count == 0 || count > kMostSignatures) {
    return std::nullopt;
  }
  std::vector<KeyedSignature> signatures(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = i * kKeyedSignatureBytes;
    signatures[i].keyId = BytesAt<8>(body, at);
    signatures[i].signature = BytesAt<64>(body, at + 8);
  }
  return signatures;
}
}  // namespace

std::string SignedListMessage(const ListSignature& signature, std::string_view list) {
  // The magic follows IsKeyed, so the signed header matches the one the file carries.
  std::string message(IsKeyed(signature) ? kSignaturesMagic : kSignatureMagic);
  AppendNumber(message, signature.version);
  AppendNumber(message, signature.expires);
  return message.append(list);
}

std::string SignatureFileText(const ListSignature& signature) {
  // With an empty list the message is exactly the 24-byte header.
  std::string text = SignedListMessage(signature, "");
  for (const KeyedSignature& keyed : signature.signatures) {
    // An id is written only when present, so a format 1 signature makes 88 bytes.
    if (keyed.keyId) text.append(keyed.keyId->begin(), keyed.keyId->end());
    text.append(keyed.signature.begin(), keyed.signature.end());
  }
  return text;
}

std::optional<ListSignature> ReadListSignature(std::string_view bytes) {
  const bool single = bytes.starts_with(kSignatureMagic);
  // A text shorter than the header, or with neither magic, holds no signature.
  if (bytes.size() < kSignatureHeaderBytes || (!single && !bytes.starts_with(kSignaturesMagic))) {
    return std::nullopt;
  }
  ListSignature signature;
  signature.version = NumberAt(bytes, 8);
  signature.expires = NumberAt(bytes, 16);
  const std::string_view body = bytes.substr(kSignatureHeaderBytes);
  if (single) {
    // Format 1 must be exactly 88 bytes, so trailing bytes reject it.
    if (bytes.size() != kSignatureFileBytes) return std::nullopt;
    signature.signatures.push_back({std::nullopt, BytesAt<64>(body, 0)});
    return signature;
  }
  std::optional<std::vector<KeyedSignature>> keyed = KeyedSignatures(body);
  if (!keyed) return std::nullopt;
  signature.signatures = std::move(*keyed);
  return signature;
}

}  // namespace engine
