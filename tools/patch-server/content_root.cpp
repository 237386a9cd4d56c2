#include "tools/patch-server/content_root.h"

#include <stdexcept>

namespace patch_server {
namespace {

namespace fs = std::filesystem;

bool ClimbsOrIsAbsolute(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return true;
  if (relative.find('\0') != std::string_view::npos) return true;
  for (const fs::path& part : fs::path(relative)) {
    if (part == "..") return true;
  }
  return false;
}

}  // namespace

ContentRoot::ContentRoot(const fs::path& folder) {
  std::error_code error;
  root_ = fs::canonical(folder, error);
  if (error || !fs::is_directory(root_)) {
    throw std::runtime_error(folder.string() + " is not a folder");
  }
}

std::optional<fs::path> ContentRoot::Find(std::string_view relative) const {
  if (ClimbsOrIsAbsolute(relative)) return std::nullopt;
  std::error_code error;
  const fs::path real = fs::canonical(root_ / fs::path(relative), error);
  if (error) return std::nullopt;
  // A symbolic link may point anywhere; only what resolves below the root is served.
  const fs::path inside = real.lexically_relative(root_);
  if (inside.empty() || *inside.begin() == ".." || inside == ".") return std::nullopt;
  if (!fs::is_regular_file(real, error)) return std::nullopt;
  return real;
}

}  // namespace patch_server
