#pragma once
// The published folder that a server answers from, and the only place it reads.
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/patch-server/file_descriptor.h"

namespace patch_server {

class ContentRoot {
 public:
  // Throws std::runtime_error when `folder` is not an existing folder.
  explicit ContentRoot(const std::filesystem::path& folder);

  // Opens for reading the regular file that `relative` ("/" separators) names below the root,
  // with every symbolic link resolved; returns its descriptor, closed when the path is absolute,
  // climbs with "..", is missing, is not a regular file, or resolves to a place outside the root.
  // Names are matched byte for byte, so on a case-sensitive file system a name in other letter
  // case is missing.
  FileDescriptor OpenFile(std::string_view relative) const;

 private:
  std::string root_;  // canonical, with a final "/"
};

}  // namespace patch_server
