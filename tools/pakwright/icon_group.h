#pragma once
// A Windows icon file (.ico) as PE resources: one RT_ICON per picture and the RT_GROUP_ICON
// directory that names them by id.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/pakwright/resource_set.h"

namespace tools::brand {

// Puts the icon file into `resources` as the group `groupName`: the pictures of the group's old
// directory are removed, the new ones take free RT_ICON ids. Throws BrandError for bytes that are
// not an icon file whose pictures lie inside it.
void PutIconGroup(ResourceSet& resources, std::uint16_t groupName, std::span<const std::byte> ico,
                  std::uint16_t language);

}  // namespace tools::brand
