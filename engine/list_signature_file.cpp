#include "engine/list_signature_file.h"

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

}  // namespace engine
