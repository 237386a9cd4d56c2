// Any bytes are either refused by the PE resource reader with BrandError or read. What was read
// is written back, as it is and with one resource replaced and one added; when the writer takes
// the file, its output reads back as the same set, and rewriting that output changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "tests/tools/resource_rows.h"
#include "tools/pakwright/pe_resources.h"

namespace {

using tools::brand::BrandError;
using tools::brand::ResourceSet;

void WriteAndReadBack(std::span<const std::byte> file, const ResourceSet& resources) {
  std::vector<std::byte> out;
  try {
    out = tools::brand::WritePeResources(file, resources, true);
  } catch (const BrandError&) {
    return;  // a layout the writer refuses
  }
  const ResourceSet back = tools::brand::ReadPeResources(out);
  if (tools::brand::pe_test::Rows(back) != tools::brand::pe_test::Rows(resources)) std::abort();
  if (tools::brand::WritePeResources(out, back, false) != out) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> file(reinterpret_cast<const std::byte*>(data), size);
  tools::brand::LooksLikePe(file);
  ResourceSet resources;
  try {
    resources = tools::brand::ReadPeResources(file);
  } catch (const BrandError&) {
    return 0;
  }
  WriteAndReadBack(file, resources);
  if (!resources.entries.empty()) resources.entries.front().data.assign(3, std::byte{0x5A});
  resources.Put(tools::brand::kRcDataType, std::uint16_t{64832},
                std::vector<std::byte>(5000, std::byte{0x42}), 1033);
  WriteAndReadBack(file, resources);
  return 0;
}
