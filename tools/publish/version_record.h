#pragma once
// OUT_DIR/files.xml.version: the newest list version signed for an output folder, kept apart from
// files.xml.sig, which a publish without --sign removes. A keyed launcher refuses every list below
// the version it holds, so a version taken from the clock after that record was lost (a clock
// that ran ahead, a date-like --list-version before) would leave every keyed player behind. One
// decimal number and a line end, for an operator to read, or to copy to a new output folder.
#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace publish {

inline constexpr const char* kVersionRecordName = "files.xml.version";

// What an output folder tells of the versions signed for it before; 0 where it tells nothing.
struct SeenVersions {
  std::uint64_t recorded = 0;   // files.xml.version
  std::uint64_t published = 0;  // the version of files.xml.sig, which may predate the record
  std::uint64_t Newest() const { return std::max(recorded, published); }
};

// Reads both. Throws std::runtime_error for a record that is not one decimal number: a version
// guessed past it could strand the players.
SeenVersions ReadSeenVersions(const std::filesystem::path& outFolder);

// Writes `version` as the record, in one step (WriteAtomically).
void WriteVersionRecord(const std::filesystem::path& outFolder, std::uint64_t version);

}  // namespace publish
