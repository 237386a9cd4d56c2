/*
 * Builds the paths of the launcher's state files and reads and writes data.dat as eight
 * little-endian bytes of a double, through no link. StoredTimestampFile keeps the value in memory
 * and writes only on change.
 */
#include "engine/stored_timestamp.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "platform/beneath.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/text.h"

namespace engine {

std::u16string StateFilePath(std::u16string_view programFolder, std::u16string_view gameExecutable,
                             std::u16string_view name) {
  // "game\\bin\\run.exe" keeps "game\\bin\\"; "run.exe" has no separator and keeps nothing, so the
  // state file sits directly in the program folder.
  const std::size_t separator = gameExecutable.find_last_of(u"\\/");
  const std::size_t folderLength = separator == std::u16string_view::npos ? 0 : separator + 1;
  return std::u16string(programFolder) + std::u16string(gameExecutable.substr(0, folderLength)) +
         std::u16string(name);
}

std::u16string DataDatPath(std::u16string_view programFolder, std::u16string_view gameExecutable) {
  return StateFilePath(programFolder, gameExecutable, u"data.dat");
}

double ReadStoredTimestamp(std::u16string_view folder, std::u16string_view relative) {
  const auto bytes = platform::ReadFileStartBeneath(folder, relative, sizeof(std::uint64_t));
  if (!bytes) return 0.0;
  std::uint64_t bits = 0;
  // Byte i becomes bits 8i to 8i+7, least significant first; a short file leaves the high bytes
  // zero.
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    bits |= std::to_integer<std::uint64_t>((*bytes)[i]) << (8 * i);
  }
  const double stored = std::bit_cast<double>(bits);
  // Infinity and NaN read as 0.0, which means a full check.
  return std::isfinite(stored) ? stored : 0.0;
}

bool WriteStoredTimestamp(std::u16string_view folder, std::u16string_view relative,
                          double timestamp) {
  assert(std::isfinite(timestamp) && "only finite timestamps are stored");
  const auto bits = std::bit_cast<std::uint64_t>(timestamp);
  std::array<std::byte, 8> bytes;
  // The same order as the read: the lowest byte first.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>(bits >> (8 * i));
  return platform::WriteWholeFileBeneath(folder, relative, bytes);
}

void StoredTimestampFile::Store(double timestamp) {
  // An equal value writes nothing. value_ changes only after a successful write, so a throw leaves
  // the old value held.
  if (timestamp == value_) return;
  if (!WriteStoredTimestamp(folder_, relative_, timestamp)) {
    throw platform::Exception(
        u"Cannot create file \"" + folder_ + relative_ + u"\". " +
        platform::DecimalText(static_cast<long long>(platform::LastErrorCode())));
  }
  value_ = timestamp;
}

}  // namespace engine
