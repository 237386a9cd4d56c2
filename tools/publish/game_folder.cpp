/*
 * Collects the publishable files of a game folder. The walk's callback drops links, special files
 * and the launcher's own files with a warning, and joins each remaining file's names into a
 * backslash-separated list path. The sorted list is then checked as a whole. Every unsafe path and
 * every case-only duplicate is gathered into one message before anything is thrown, so the
 * operator sees all the problems at once.
 */
#include "tools/publish/game_folder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "platform/text.h"
#include "tools/publish/folder_walk.h"
#include "tools/publish/path_rules.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

// Puts no separator at either end. {"a","b"} with '\\' gives "a\b", and no names give an empty
// string.
std::string Joined(const std::vector<std::string>& names, char separator) {
  std::string path;
  for (const std::string& name : names) {
    if (!path.empty()) path += separator;
    path += name;
  }
  return path;
}

// Compares as the launcher's file set does, so that two names it would merge are found here.
struct IgnoringCase {
  // Orders the names as UTF-16 text with case ignored, so the map takes "Data\A.pak" and
  // "data\a.pak" as one key.
  bool operator()(const std::string& a, const std::string& b) const {
    return platform::CompareTextIgnoreCase(platform::Utf16FromUtf8(a), platform::Utf16FromUtf8(b)) <
           0;
  }
};

std::string Problems(const std::vector<GameFile>& files) {
  std::string problems;
  std::map<std::string, std::string, IgnoringCase> seen;
  for (const GameFile& file : files) {
    // An unsafe path is reported and kept out of the case check, so it is never also reported as a
    // duplicate.
    if (auto reason = UnsafePathReason(file.listPath)) {
      problems += "  " + file.listPath + ": " + *reason + "\n";
      continue;
    }
    // emplace keeps the first spelling, and every later variant is reported against it. Since the
    // files are sorted, that first spelling is the smallest in byte order.
    const auto [at, added] = seen.emplace(file.listPath, file.listPath);
    if (!added) {
      problems += "  " + file.listPath + ": differs from " + at->second +
                  " only in letter case (the launcher would keep only one)\n";
    }
  }
  return problems;
}

// The message for what the walk found that is not published; nothing for a file.
std::optional<std::string> SkipWarning(const FoundEntry& entry) {
  const std::string shown = Joined(entry.names, '/');
  switch (entry.kind) {
    case FoundEntry::Kind::kFile:
      return std::nullopt;
    case FoundEntry::Kind::kLinkedFolder:
      return "skipped the linked folder " + shown;
    case FoundEntry::Kind::kLinkedFile:
      return "skipped the linked file " + shown + " (--follow-links publishes what it points to)";
    case FoundEntry::Kind::kOther:
      return "skipped " + shown + " (not a regular file)";
  }
  // Reached only for a kind value outside the enumeration.
  return std::nullopt;
}

GameFile GameFileOf(FoundEntry& entry) {
  // On POSIX a backslash can be part of a name; the list would read it as two names.
  for (const std::string& name : entry.names) {
    if (name.find('\\') != std::string::npos) {
      throw std::runtime_error("cannot publish " + Joined(entry.names, '/') +
                               ": a name holds a backslash");
    }
  }
  // The source is moved out of entry; the caller uses only entry.names after this.
  return {Joined(entry.names, '\\'), std::move(entry.source), entry.bytes};
}

}  // namespace

std::vector<GameFile> ScanGameFolder(const fs::path& folder, bool followFileLinks,
                                     const engine::OwnFiles& launcherFiles,
                                     std::ostream& warnings) {
  std::vector<GameFile> files;
  WalkGameFolder(folder, followFileLinks, [&](FoundEntry entry) {
    if (const auto warning = SkipWarning(entry)) {
      warnings << *warning << "\n";
      return;
    }
    GameFile file = GameFileOf(entry);
    // The launcher's own-file test takes the backslash list path converted to UTF-16.
    if (!engine::IsOwnFile(platform::Utf16FromUtf8(file.listPath), launcherFiles)) {
      files.push_back(std::move(file));
      return;
    }
    warnings << "skipped " << Joined(entry.names, '/') << ", a file the launcher writes for itself";
    // Without the game executable, data.dat and data.ver are the launcher's in every folder.
    if (!launcherFiles.stateFolder) warnings << " (--game-exe tells in which folder)";
    warnings << "\n";
  });
  // Sorting gives the list a fixed order, whatever order the walk found the entries in.
  std::sort(files.begin(), files.end(),
            [](const GameFile& a, const GameFile& b) { return a.listPath < b.listPath; });
  if (const std::string problems = Problems(files); !problems.empty()) {
    throw std::runtime_error("these paths cannot be published:\n" + problems);
  }
  return files;
}

}  // namespace publish
