/*
 * Turns a file list and its version into the 40-byte data.ver record and back. AcceptedListOf
 * hashes the list with SHA-256, ReadAcceptedList decodes a record read from the folder, and
 * WriteAcceptedList encodes one and puts it in place through a .new file.
 */
#include "engine/accepted_list.h"

#include <openssl/evp.h>

#include <cstddef>

#include "platform/beneath.h"
#include "platform/files.h"

namespace engine {
namespace {

// Eight bytes of version, then the 32-byte digest.
constexpr std::size_t kRecordBytes = 40;

}  // namespace

AcceptedList AcceptedListOf(std::uint64_t version, std::string_view list) {
  AcceptedList accepted;
  accepted.version = version;
  unsigned length = 0;
  EVP_Digest(list.data(), list.size(), accepted.digest.data(), &length, EVP_sha256(), nullptr);
  return accepted;
}

AcceptedList ReadAcceptedList(std::u16string_view folder, std::u16string_view relative) {
  // One byte more than a record tells a longer file from a record.
  const auto bytes = platform::ReadFileStartBeneath(folder, relative, kRecordBytes + 1);
  AcceptedList accepted;
  // A missing, unreadable, shorter or longer file gives the default record, version 0.
  if (!bytes || bytes->size() != kRecordBytes) return accepted;
  for (std::size_t i = 0; i < 8; ++i) {
    // Little-endian: byte i supplies bits 8i to 8i+7, so leading bytes 01 02 00 … give version
    // 0x0201, 513.
    accepted.version |= std::uint64_t{std::to_integer<std::uint8_t>((*bytes)[i])} << (8 * i);
  }
  for (std::size_t i = 0; i < accepted.digest.size(); ++i) {
    accepted.digest[i] = std::to_integer<std::uint8_t>((*bytes)[8 + i]);
  }
  return accepted;
}

bool WriteAcceptedList(std::u16string_view folder, std::u16string_view relative,
                       const AcceptedList& accepted) {
  std::array<std::byte, kRecordBytes> bytes{};
  for (std::size_t i = 0; i < 8; ++i) {
    bytes[i] = static_cast<std::byte>((accepted.version >> (8 * i)) & 0xff);
  }
  for (std::size_t i = 0; i < accepted.digest.size(); ++i) {
    bytes[8 + i] = static_cast<std::byte>(accepted.digest[i]);
  }
  // The whole record goes to the .new sibling first and is then moved over the name; the && stops
  // at the first failing step, leaving the old record.
  const std::u16string fresh = std::u16string(relative) + u".new";
  return platform::WriteWholeFileBeneath(folder, fresh, bytes) &&
         platform::MoveIntoPlaceBeneath(folder, fresh, relative);
}

}  // namespace engine
