#pragma once
// One block of a string table as PE resources store it, and the Linux launcher too (resource type
// 6): block id = text id / 16 + 1; the block holds the 16 texts of its ids in order, each a u16
// count of UTF-16 units followed by those units, little-endian. An empty text is an absent one.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::size_t kTextsPerStringBlock = 16;

using StringBlockTexts = std::array<std::u16string, kTextsPerStringBlock>;

// The block of these texts; each is at most 65535 UTF-16 units long.
std::vector<std::byte> EncodeStringBlock(const StringBlockTexts& texts);

// The 16 texts of `block`; nothing when a text runs past its end. Bytes after the 16th text are
// not read.
std::optional<StringBlockTexts> DecodeStringBlock(std::span<const std::byte> block);

}  // namespace platform
