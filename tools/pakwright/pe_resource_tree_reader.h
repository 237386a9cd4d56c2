#pragma once
// Reads the three-level resource tree of a PE file (type, name, language, then a data entry).
#include <cstddef>
#include <cstdint>
#include <span>

#include "tools/pakwright/resource_set.h"

namespace tools::brand::pe {

// The resources of the tree whose root table starts `rootOffset` bytes into `section`, the bytes
// of the resource section, which is mapped at `sectionRva`. Every table, name and data entry must
// lie inside the section. Throws BrandError for a tree that leaves the section, loops, is deeper
// than three levels, names a resource twice in one table, or whose data adds up to more than the
// section holds (data entries that share bytes).
ResourceSet ReadResourceTree(std::span<const std::byte> section, std::uint32_t sectionRva,
                             std::size_t rootOffset);

}  // namespace tools::brand::pe
