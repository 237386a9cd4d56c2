// Feeds arbitrary bytes to the readers of a Linux program's resources: the archive decoder and
// pakwright's ELF reader. What the reader accepts, the writer stores; the stored file must read
// back as the same resources, and storing them again must change nothing. The seeds are a
// 512-byte static program (an exit system call, linked with -nostdlib -static -s -Wl,-n) given
// three resources by embed-resources, and that program's archive alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/resource_archive.h"
#include "tools/pakwright/elf_resources.h"

namespace {

using tools::brand::ResourceSet;

bool SameResources(const ResourceSet& a, const ResourceSet& b) {
  if (a.entries.size() != b.entries.size()) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    const auto& x = a.entries[i];
    const auto& y = b.entries[i];
    if (x.type != y.type || x.name != y.name || x.data != y.data) return false;
  }
  return true;
}

void CheckWritingBack(const std::vector<std::byte>& file, const ResourceSet& resources) {
  std::vector<std::byte> written;
  try {
    written = tools::brand::WriteElfResources(file, resources);
  } catch (const tools::brand::BrandError&) {
    return;  // readable but not writable: a section table or segment the writer cannot keep
  }
  // Neither may throw: the writer's own output is a well-formed file.
  if (!SameResources(tools::brand::ReadElfResources(written), resources)) std::abort();
  if (tools::brand::WriteElfResources(written, resources) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that the sanitizer sees a read past the end.
  const std::vector<std::byte> bytes(reinterpret_cast<const std::byte*>(data),
                                     reinterpret_cast<const std::byte*>(data) + size);
  try {
    platform::DecodeResourceArchive(bytes);
  } catch (const platform::ResourceArchiveError&) {
  }
  ResourceSet resources;
  try {
    resources = tools::brand::ReadElfResources(bytes);
  } catch (const tools::brand::BrandError&) {
    return 0;
  }
  CheckWritingBack(bytes, resources);
  return 0;
}
