#pragma once
// The published folder that a server answers from, and the only place it reads.
#include <filesystem>
#include <string_view>

#include "tools/patch-server/file_descriptor.h"

namespace patch_server {

class ContentRoot {
 public:
  // Throws std::runtime_error when `folder` is not an existing folder.
  explicit ContentRoot(const std::filesystem::path& folder);

  // Opens for reading the regular file that `relative` ("/" separators) names below the root;
  // returns its descriptor, closed when the path is not plain (IsPlainRelativePath), is missing, is
  // not a regular file, or would leave the root through a symbolic link. The name is resolved at
  // open time from the root's own handle, so a folder swapped for a link meanwhile cannot lead
  // outside. Names are matched byte for byte: on a case-sensitive file system other letter case is
  // missing.
  FileDescriptor OpenFile(std::string_view relative) const;

 private:
  FileDescriptor root_;  // the folder itself, held open
};

}  // namespace patch_server
