#pragma once
// The launcher's string table as pakwright handles it: the two language blocks (English at ids
// 0-17, Polish at 100-117), whose first texts name the font resources.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/pakwright/resource_set.h"
#include "tools/pakwright/string_table.h"

namespace tools::brand {

// A strings file (ID<TAB>TEXT lines) whose ids all belong to a language block. Throws BrandError.
StringTable ParseLauncherStrings(std::span<const std::byte> file);

// The table held in the resources' RT_STRING blocks.
StringTable StringsOf(const ResourceSet& resources);

// Replaces every RT_STRING block of `resources` with the blocks of `table`.
void PutStrings(ResourceSet& resources, const StringTable& table, std::uint16_t language);

// The font resources that the table names: the part before "|" of the texts at 0, 100, 200, ...
// up to the first missing one, as the launcher's fonts step reads them.
std::vector<std::u16string> FontResourceNames(const StringTable& table);

}  // namespace tools::brand
