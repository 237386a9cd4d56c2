#pragma once
// The published folder that a server answers from, and the only place it reads.
#include <filesystem>
#include <optional>
#include <string_view>

namespace patch_server {

class ContentRoot {
 public:
  // Throws std::runtime_error when `folder` is not an existing folder.
  explicit ContentRoot(const std::filesystem::path& folder);

  // The regular file that `relative` ("/" separators) names below the root, with every symbolic
  // link resolved; nothing when the path is absolute, climbs with "..", is missing, is not a
  // regular file, or resolves to a place outside the root. Names are matched byte for byte, so on
  // a case-sensitive file system a name in other letter case is missing.
  std::optional<std::filesystem::path> Find(std::string_view relative) const;

  const std::filesystem::path& Path() const { return root_; }

 private:
  std::filesystem::path root_;  // canonical
};

}  // namespace patch_server
