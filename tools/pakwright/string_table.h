#pragma once
// The launcher's string table as the operator writes it and as executables store it.
//
// The strings file (resources/strings.txt): one "ID<TAB>TEXT" line per text, UTF-8; "\n" in a text
// is a line break and the only escape; lines that start with "#" and empty lines are skipped. The
// build reads the same file (cmake/EmbedResources.cmake) by the same rules.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pakwright/resource_set.h"

namespace tools::brand {

// Text by id.
using StringTable = std::map<std::uint16_t, std::u16string>;
// RT_STRING blocks by block id (platform/string_block.h).
using StringBlocks = std::map<std::uint16_t, std::vector<std::byte>>;

// The texts of a strings file's content. Throws BrandError "line N: why" for a line that is not
// ID<TAB>TEXT, an id above 65535 or given twice, an empty text, a backslash other than "\n",
// text that is not UTF-8 or longer than 65535 UTF-16 units.
StringTable ParseStringsFile(std::string_view content);

// The blocks that hold `table`: one for each 16 ids that have a text.
StringBlocks EncodeStringTable(const StringTable& table);

// The texts of every string block (type 6) in `resources`. Throws BrandError for a block that is
// named by a text or by an id outside 1 to 4096, or whose texts run past its end.
StringTable DecodeStringTable(const ResourceSet& resources);

}  // namespace tools::brand
