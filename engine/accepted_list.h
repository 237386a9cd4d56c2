#pragma once
// data.ver, beside data.dat: the newest signed file list the launcher has accepted, so that an
// older list (a replay of one the operator has since replaced) is refused. 40 bytes: the list's
// version (unsigned little-endian) and the SHA-256 of its bytes, which lets a restart take the
// same list again.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The record's file name, beside data.dat.
inline constexpr std::u16string_view kAcceptedListName = u"data.ver";

struct AcceptedList {
  std::uint64_t version = 0;
  std::array<std::uint8_t, 32> digest{};
  bool operator==(const AcceptedList&) const = default;
};

// The record of `list` at `version`.
AcceptedList AcceptedListOf(std::uint64_t version, std::string_view list);

// What data.ver at `relative` below `folder` holds; version 0 when it is missing or not 40 bytes.
// Read as platform::ReadFileStartBeneath reads: anything but a regular file reached through no
// link (a link, a FIFO, a device) is no record either, and no more than 41 bytes are ever read.
AcceptedList ReadAcceptedList(std::u16string_view folder, std::u16string_view relative);

// Writes `relative` + ".new" below `folder`, flushes it to the disk and moves it over `relative`,
// so that a crash leaves the old record or the new one; no link on the way is followed
// (platform::CreateBeneath, which throws on one). False when any step failed.
bool WriteAcceptedList(std::u16string_view folder, std::u16string_view relative,
                       const AcceptedList& accepted);

}  // namespace engine
