/*
 * Parses an icon file held in memory into its pictures and decodes the 32-bit bitmap kind.
 * IconEntries checks the header and directory and returns entries whose spans point into the
 * caller's buffer, so that buffer must outlive them. BitmapPixels and LargestPng work on those
 * entries. ProgramIconFile supplies such a buffer from the program's own resources.
 */
#include "platform/icon_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/resources.h"

namespace platform {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads `size` bytes from the highest down, so bytes 0x01 0x02 with size 2 give 0x0201; it checks
// no bounds, so its callers must.
std::uint32_t Little(std::span<const std::byte> bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;)
    value = (value << 8) | std::to_integer<std::uint32_t>(bytes[at + i]);
  return value;
}

// A directory entry's side: 0 stands for 256.
int Side(std::byte value) {
  const int side = std::to_integer<int>(value);
  return side == 0 ? 256 : side;
}

bool IsPng(std::span<const std::byte> bytes) {
  return bytes.size() >= sizeof kPngSignature &&
         std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

}  // namespace

std::vector<IconEntry> IconEntries(std::span<const std::byte> file) {
  std::vector<IconEntry> entries;
  // Reserved 0, type 1 (icon), then the count.
  if (file.size() < kHeaderSize || Little(file, 0, 2) != 0 || Little(file, 2, 2) != 1) return {};
  const std::size_t count = Little(file, 4, 2);
  // The whole directory must fit: two entries need 6 + 32 = 38 bytes. The count is at most 65535,
  // so the product cannot overflow.
  if (file.size() < kHeaderSize + count * kEntrySize) return {};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kHeaderSize + i * kEntrySize;
    const std::size_t size = Little(file, at + 8, 4);
    const std::size_t offset = Little(file, at + 12, 4);
    // Comparing size with what remains after offset keeps offset + size from overflowing. An entry
    // outside the file is skipped, so fewer entries than the count may come back.
    if (offset > file.size() || size > file.size() - offset) continue;
    const std::span<const std::byte> bytes = file.subspan(offset, size);
    entries.push_back({Side(file[at]), Side(file[at + 1]), IsPng(bytes), bytes});
  }
  return entries;
}

std::optional<std::vector<std::uint32_t>> BitmapPixels(const IconEntry& entry) {
  const std::span<const std::byte> bytes = entry.bytes;
  constexpr std::size_t kInfoSize = 40;  // BITMAPINFOHEADER; 32-bit pixels have no palette
  const auto width = static_cast<std::size_t>(entry.width);
  const auto height = static_cast<std::size_t>(entry.height);
  // A 16x16 entry needs 40 + 1024 = 1064 bytes; the header reads below stay within its first 20.
  if (entry.png || bytes.size() < kInfoSize + width * height * 4) return std::nullopt;
  // Its height counts the mask below the pixels too; no compression (BI_RGB, 0).
  if (Little(bytes, 0, 4) != kInfoSize || Little(bytes, 4, 4) != width ||
      Little(bytes, 8, 4) != 2 * height || Little(bytes, 14, 2) != 32 ||
      Little(bytes, 16, 4) != 0) {
    return std::nullopt;
  }
  std::vector<std::uint32_t> pixels(width * height);
  for (std::size_t y = 0; y < height; ++y) {
    // Rows are stored from the bottom, each pixel blue, green, red, alpha: one little-endian word.
    const std::size_t row = kInfoSize + (height - 1 - y) * width * 4;
    for (std::size_t x = 0; x < width; ++x) pixels[y * width + x] = Little(bytes, row + x * 4, 4);
  }
  return pixels;
}

std::optional<IconEntry> LargestPng(const std::vector<IconEntry>& entries) {
  std::optional<IconEntry> largest;
  for (const IconEntry& entry : entries) {
    // Strict > keeps the first of equal widths.
    if (entry.png && (!largest || entry.width > largest->width)) largest = entry;
  }
  return largest;
}

std::optional<std::span<const std::byte>> ProgramIconFile() {
  return FindResourceData(ResourceType::kRcData, std::u16string_view(u"PROGRAM_ICON"));
}

}  // namespace platform
