/*
 * Reads one text of the built-in string table: id 37 lies in block 37 / 16 + 1 = 3, at index 37 %
 * 16 = 5. A missing or damaged block gives an empty text.
 */
#include "platform/resources.h"
#include "platform/string_block.h"
#include "platform/string_table.h"

namespace platform {

std::u16string LoadResourceString(std::uint32_t id) {
  if (id > 0xFFFF) return {};
  const auto block = FindResourceData(ResourceType::kString,
                                      static_cast<std::uint16_t>(id / kTextsPerStringBlock + 1));
  if (!block) return {};
  auto texts = DecodeStringBlock(*block);
  return texts ? std::move((*texts)[id % kTextsPerStringBlock]) : std::u16string();
}

}  // namespace platform
