#pragma once
// The steps of one publish: a game folder becomes server content (files.xml and one .bz2 per
// file) in an output folder, incrementally and atomically.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tools/publish/list_signing.h"

namespace publish {

struct PublishOptions {
  std::filesystem::path gameFolder;
  std::filesystem::path outFolder;
  std::optional<std::filesystem::path> rulesFile;
  std::optional<std::filesystem::path> selfFile;  // the launcher's executable, the self entry
  // The game executable as the launchers' settings name it (UTF-8): where data.dat and data.ver
  // are, which are skipped in every folder without it.
  std::optional<std::string> gameExecutable;
  std::optional<SigningOptions> signing;  // files.xml.sig beside the list, a SHA-256 per entry
  bool prune = false;                     // remove .bz2 files that the new list no longer names
  bool followLinks = false;  // publish what links to files point to (else they are skipped)
  unsigned threads = 1;      // compression and hashing threads
  bool terminal = false;     // progress as one updating line
};

struct PublishSummary {
  std::size_t listed = 0;      // entries in the new list, the self entry included
  std::size_t compressed = 0;  // .bz2 files written by this run
  std::size_t pruned = 0;
  std::optional<std::uint64_t> signedVersion;  // the version files.xml.sig gives the list
};

// Publishes; progress and warnings go to `out`. Throws std::runtime_error (or
// std::filesystem::filesystem_error) with a message for the operator; the content of the output
// folder is then as before, apart from files that were not yet listed.
//
// A file whose content equals the previous list's entry keeps that entry's timestamp, and its .bz2
// is not written again while it is in place with the listed size. Every other file gets one new
// timestamp, greater than every timestamp of the previous list. New .bz2 files are written under
// temporary names and renamed into place before files.xml is replaced (also by a rename), so the
// list never names a file that is not there. With signing options, files.xml.version records the
// version before the list is replaced, and files.xml.sig is replaced right after the list (the key
// and the version are checked before anything is written); without them, a files.xml.sig left
// from an earlier publish is removed, since it no longer matches, and files.xml.version is kept
// (raised to the removed signature's version when that is newer).
PublishSummary Publish(const PublishOptions& options, std::ostream& out);

}  // namespace publish
