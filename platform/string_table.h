#pragma once
// The string table built into the running executable: a STRINGTABLE resource on Windows, the same
// blocks of texts (platform/string_block.h) in the resource section elsewhere.
#include <cstdint>
#include <string>

namespace platform {

// The text with `id`; empty when the table has no such text (ids above 65535 never exist).
std::u16string LoadResourceString(std::uint32_t id);

}  // namespace platform
