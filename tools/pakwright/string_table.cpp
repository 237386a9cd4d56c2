/*
 * Converts the launcher's string table between three forms: the text of the strings file, a map
 * from id to UTF-16 text, and RT_STRING blocks. ParseStringsFile reads each line through ParseLine
 * and refuses a repeated id, naming both lines. EncodeStringTable groups ids into blocks of
 * kTextsPerStringBlock and encodes each block. DecodeStringTable reads every type-6 resource back
 * into the map. Errors are thrown as BrandError; those from the file start with the line number.
 */
#include "tools/pakwright/string_table.h"

#include <limits>
#include <string>

#include "platform/string_block.h"
#include "platform/text.h"

namespace tools::brand {
namespace {

constexpr std::size_t kMaxIdDigits = 5;
constexpr std::uint16_t kMaxTextUnits = std::numeric_limits<std::uint16_t>::max();
// With 16 texts per block this is 65535 / 16 + 1 = 4096, the block that holds id 65535. Blocks are
// numbered from 1.
constexpr std::uint16_t kLastBlock = 65535 / platform::kTextsPerStringBlock + 1;

[[noreturn]] void Refuse(std::size_t lineNumber, const std::string& why) {
  throw BrandError("line " + std::to_string(lineNumber) + ": " + why);
}

// The text with its "\n" escapes turned into line breaks.
std::string Unescaped(std::string_view text, std::size_t lineNumber, std::string_view id) {
  std::string plain;
  // A backslash followed by anything other than n, or one at the end, is refused instead of being
  // kept.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      plain += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == 'n') {
      plain += '\n';
      ++i;
    } else {
      Refuse(lineNumber, "text " + std::string(id) + " has a backslash that is not \\n");
    }
  }
  return plain;
}

std::pair<std::uint16_t, std::u16string> ParseLine(std::string_view line, std::size_t lineNumber) {
  const std::size_t digits = line.find_first_not_of("0123456789");
  // digits == 0 catches a line with no leading number, npos catches a line of digits only, and the
  // tab test catches a number followed by anything else. For example, "12 text" fails.
  if (digits == 0 || digits == std::string_view::npos || line[digits] != '\t') {
    Refuse(lineNumber, "'" + std::string(line) + "' is not ID<TAB>TEXT");
  }
  const std::string_view id = line.substr(0, digits);
  // Leading zeros are dropped before counting, so "000042" is allowed. The digit count is checked
  // first, so stoul never sees a number too long for it.
  const std::string_view significant = id.substr(std::min(id.find_first_not_of('0'), id.size()));
  if (significant.size() > kMaxIdDigits || std::stoul(std::string(id)) > 65535) {
    Refuse(lineNumber, "text " + std::string(id) + " needs an id below 65536");
  }
  const std::string_view escaped = line.substr(digits + 1);
  // An id with a tab and nothing after it is refused.
  if (escaped.empty()) Refuse(lineNumber, "text " + std::string(id) + " is empty");
  const std::string utf8 = Unescaped(escaped, lineNumber, id);
  std::u16string text = platform::Utf16FromUtf8(utf8);
  // The conversion turns malformed sequences into U+FFFD; only valid UTF-8 converts back as it was.
  if (platform::Utf8FromUtf16(text) != utf8) {
    Refuse(lineNumber, "text " + std::string(id) + " is not UTF-8");
  }
  // Measured in UTF-16 units after the conversion. For example, 40000 three-byte characters are
  // 120000 bytes of UTF-8 but only 40000 units, so they pass.
  if (text.size() > kMaxTextUnits) {
    Refuse(lineNumber, "text " + std::string(id) + " is longer than 65535 UTF-16 units");
  }
  return {static_cast<std::uint16_t>(std::stoul(std::string(id))), std::move(text)};
}

}  // namespace

StringTable ParseStringsFile(std::string_view content) {
  StringTable table;
  std::map<std::uint16_t, std::size_t> lineOf;
  for (std::size_t lineNumber = 1; !content.empty(); ++lineNumber) {
    // A last line without a break runs to the end. Removing end + 1, capped at the size, then
    // empties content and ends the loop.
    const std::size_t end = std::min(content.find('\n'), content.size());
    const std::string_view line = content.substr(0, end);
    content.remove_prefix(std::min(end + 1, content.size()));
    // Skipped lines still count, so the line numbers in errors match the file.
    if (line.empty() || line.front() == '#') continue;
    auto [id, text] = ParseLine(line, lineNumber);
    // lineOf remembers the line where each id first appeared, for the message.
    if (const auto [at, added] = lineOf.emplace(id, lineNumber); !added) {
      Refuse(lineNumber, "text " + std::to_string(id) + " is given again (first on line " +
                             std::to_string(at->second) + ")");
    }
    table.emplace(id, std::move(text));
  }
  return table;
}

StringBlocks EncodeStringTable(const StringTable& table) {
  std::map<std::uint16_t, platform::StringBlockTexts> texts;
  for (const auto& [id, text] : table) {
    // A table that does not come from ParseStringsFile may hold longer texts; this refuses them
    // before encoding.
    if (text.size() > kMaxTextUnits) {
      throw BrandError("text " + std::to_string(id) + " is longer than 65535 UTF-16 units");
    }
    // For example, id 35 goes to block 35 / 16 + 1 = 3, slot 35 % 16 = 3.
    const auto block = static_cast<std::uint16_t>(id / platform::kTextsPerStringBlock + 1);
    texts[block][id % platform::kTextsPerStringBlock] = text;
  }
  StringBlocks blocks;
  for (const auto& [block, blockTexts] : texts) {
    blocks.emplace(block, platform::EncodeStringBlock(blockTexts));
  }
  return blocks;
}

StringTable DecodeStringTable(const ResourceSet& resources) {
  StringTable table;
  for (const Resource& resource : resources.entries) {
    // Only the numeric type 6 counts; named types are passed over.
    if (!SameKey(resource.type, ResourceKey{std::uint16_t{kStringType}})) continue;
    const auto* block = std::get_if<std::uint16_t>(&resource.name);
    if (block == nullptr || *block == 0 || *block > kLastBlock) {
      throw BrandError("a string block is not named by an id from 1 to 4096");
    }
    const auto texts = platform::DecodeStringBlock(resource.data);
    if (!texts) throw BrandError("string block " + std::to_string(*block) + " is damaged");
    for (std::size_t i = 0; i < texts->size(); ++i) {
      // An empty slot means that id has no text.
      if ((*texts)[i].empty()) continue;
      // The first language met wins, as ResourceSet::Find picks it.
      table.emplace(static_cast<std::uint16_t>((*block - 1) * platform::kTextsPerStringBlock + i),
                    (*texts)[i]);
    }
  }
  return table;
}

}  // namespace tools::brand
