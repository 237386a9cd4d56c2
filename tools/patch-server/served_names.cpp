#include "tools/patch-server/served_names.h"

namespace patch_server {
namespace {

bool HasHiddenComponent(std::string_view path) {
  for (std::size_t start = 0; start <= path.size();) {
    if (start < path.size() && path[start] == '.') return true;
    const std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
  return false;
}

}  // namespace

bool IsServedName(std::string_view relative) {
  if (HasHiddenComponent(relative)) return false;
  if (relative == "files.xml" || relative == "files.xml.sig") return true;
  return relative.ends_with(".bz2");  // a bare ".bz2" is hidden, so a name comes before it
}

}  // namespace patch_server
