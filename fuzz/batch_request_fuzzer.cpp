// Feeds arbitrary form bodies to the download.php request reader: it may accept or refuse them,
// but never crash, leak, or accept a name that could leave the content folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/patch-server/batch_request.h"

namespace {

bool LeavesTheFolder(std::string_view path) {
  if (path.empty() || path.front() == '/') return true;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view component = path.substr(start, end - start);
    if (component.empty() || component == "." || component == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto result =
      patch_server::ReadBatchRequest(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const auto* list = std::get_if<std::string>(&result)) {
    for (std::size_t position = 0; position <= list->size();) {
      const std::string_view name = patch_server::NextName(*list, position);
      if (LeavesTheFolder(patch_server::RelativePath(name))) std::abort();
    }
  }
  return 0;
}
