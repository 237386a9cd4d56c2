/*
 * Checks, reads and writes the launcher's string table. ParseLauncherStrings accepts only ids
 * inside the two language blocks, PutStrings swaps every RT_STRING block for the table's encoding,
 * and FontResourceNames takes the font names from the first text of each block.
 */
#include "tools/pakwright/launcher_strings.h"

#include <cstdint>
#include <string_view>

#include "engine/text_ids.h"
#include "skin/pack_ids.h"

namespace tools::brand {
namespace {

constexpr std::uint32_t kLanguageBlocks = 2;
constexpr auto kStride = static_cast<std::uint32_t>(skin::kLanguageStride);
constexpr auto kTextsPerBlock = static_cast<std::uint32_t>(engine::kTextsPerBlock);

bool InALanguageBlock(std::uint32_t id) {
  // With the stride of 100 that the error text names, id 105 is block 1, position 5, and passes;
  // 118 is position 18 and fails, as does 205, in block 2.
  return id / kStride < kLanguageBlocks && id % kStride < kTextsPerBlock;
}

}  // namespace

StringTable ParseLauncherStrings(std::span<const std::byte> file) {
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  StringTable table = ParseStringsFile(text);
  for (const auto& [id, unused] : table) {
    if (!InALanguageBlock(id)) {
      throw BrandError("text " + std::to_string(id) +
                       " lies outside the language blocks (ids 0-17 and 100-117)");
    }
  }
  return table;
}

StringTable StringsOf(const ResourceSet& resources) {
  return DecodeStringTable(resources);
}

void PutStrings(ResourceSet& resources, const StringTable& table, std::uint16_t language) {
  // Every RT_STRING entry goes, whatever its language, so no old block stays beside the new ones.
  std::erase_if(resources.entries, [](const Resource& r) { return SameKey(r.type, kStringType); });
  for (auto& [block, bytes] : EncodeStringTable(table)) {
    resources.Put(kStringType, block, std::move(bytes), language);
  }
}

std::vector<std::u16string> FontResourceNames(const StringTable& table) {
  std::vector<std::u16string> names;
  // `base` is 32-bit, so stepping past 65535 ends the loop instead of wrapping back to 0.
  for (std::uint32_t base = 0; base <= UINT16_MAX; base += kStride) {
    const auto found = table.find(static_cast<std::uint16_t>(base));
    // Stops at the first block whose first text is missing or empty; later blocks are not looked
    // at.
    if (found == table.end() || found->second.empty()) return names;
    // A text without "|" is taken whole, since find gives npos and substr then keeps everything.
    names.push_back(found->second.substr(0, found->second.find(u'|')));
  }
  return names;
}

}  // namespace tools::brand
