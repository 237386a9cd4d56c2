/*
 * Reads and writes the two records of list versions signed for an output folder: the decimal
 * number in files.xml.version and the version inside files.xml.sig. ReadSeenVersions reads both, a
 * missing file counting as 0, and WriteVersionRecord replaces the record in one step.
 */
#include "tools/publish/version_record.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "engine/list_signature.h"
#include "tools/publish/file_text.h"
#include "tools/publish/utf8_paths.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

std::uint64_t RecordedVersion(const fs::path& path) {
  if (!fs::exists(path)) return 0;
  std::string text = ReadText(path);
  // An editor on Windows may have ended the line its way.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::uint64_t version = 0;
  // For an unsigned type from_chars takes no sign or spaces, and a number past 64 bits fails, so
  // "-1", " 7" or "7x" all throw below; a file of only line ends is empty here and throws too,
  // rather than reading as 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw std::runtime_error(Utf8Text(path) +
                             " is not one version number; it records the newest list version "
                             "signed for this folder: put that number back in it");
  }
  return version;
}

std::uint64_t PublishedVersion(const fs::path& path) {
  if (!fs::exists(path)) return 0;
  const auto signature = engine::ReadListSignature(ReadText(path));
  // A signature that ReadListSignature cannot read counts as 0, not as an error, unlike a
  // malformed record.
  return signature ? signature->version : 0;
}

}  // namespace

SeenVersions ReadSeenVersions(const fs::path& outFolder) {
  return {RecordedVersion(outFolder / kVersionRecordName),
          PublishedVersion(outFolder / "files.xml.sig")};
}

void WriteVersionRecord(const fs::path& outFolder, std::uint64_t version) {
  // The trailing line end is what RecordedVersion strips again on reading.
  WriteAtomically(outFolder / kVersionRecordName, std::to_string(version) + "\n");
}

}  // namespace publish
