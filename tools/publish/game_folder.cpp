#include "tools/publish/game_folder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/text.h"
#include "tools/publish/path_rules.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

std::string ListPath(const fs::path& relative) {
  std::string path;
  for (const fs::path& part : relative) {
    if (!path.empty()) path += '\\';
    path += part.string();
  }
  return path;
}

// Compares as the launcher's file set does, so that two names it would merge are found here.
struct IgnoringCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return platform::CompareTextIgnoreCase(platform::Utf16FromUtf8(a), platform::Utf16FromUtf8(b)) <
           0;
  }
};

std::string Problems(const std::vector<GameFile>& files) {
  std::string problems;
  std::map<std::string, std::string, IgnoringCase> seen;
  for (const GameFile& file : files) {
    if (auto reason = UnsafePathReason(file.listPath)) {
      problems += "  " + file.listPath + ": " + *reason + "\n";
      continue;
    }
    const auto [at, added] = seen.emplace(file.listPath, file.listPath);
    if (!added) {
      problems += "  " + file.listPath + ": differs from " + at->second +
                  " only in letter case (the launcher would keep only one)\n";
    }
  }
  return problems;
}

}  // namespace

std::vector<GameFile> ScanGameFolder(const fs::path& folder, bool followFileLinks,
                                     std::ostream& warnings) {
  std::vector<GameFile> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path relative = entry.path().lexically_relative(folder);
    if (entry.is_directory()) {
      if (entry.is_symlink()) warnings << "skipped the linked folder " << relative.string() << "\n";
    } else if (entry.is_symlink() && !followFileLinks) {
      warnings << "skipped the linked file " << relative.string()
               << " (--follow-links publishes what it points to)\n";
    } else if (entry.is_regular_file()) {
      // On POSIX a backslash can be part of a name; the list would read it as two names.
      if (relative.string().find('\\') != std::string::npos) {
        throw std::runtime_error("cannot publish " + relative.string() +
                                 ": a name holds a backslash");
      }
      files.push_back({ListPath(relative), entry.path(), entry.file_size()});
    } else {
      warnings << "skipped " << relative.string() << " (not a regular file)\n";
    }
  }
  std::sort(files.begin(), files.end(),
            [](const GameFile& a, const GameFile& b) { return a.listPath < b.listPath; });
  if (const std::string problems = Problems(files); !problems.empty()) {
    throw std::runtime_error("these paths cannot be published:\n" + problems);
  }
  return files;
}

}  // namespace publish
