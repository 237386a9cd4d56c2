/*
 * Turns a .ico file into PE icon resources. ReadIconFile checks the file's directory and gives
 * each picture with the first 12 bytes of its entry; PutIconGroup removes the pictures that the
 * group's old RT_GROUP_ICON directory named, gives each new picture the lowest RT_ICON id not in
 * use, and writes a group directory whose entries are those 12 bytes followed by the id. Little
 * and AppendLittle read and write little-endian integers of up to 4 bytes.
 */
#include "tools/pakwright/icon_group.h"

#include <algorithm>
#include <set>

namespace tools::brand {
namespace {

constexpr std::size_t kDirectorySize = 6;    // reserved, type, count
constexpr std::size_t kFileEntrySize = 16;   // ... bytes in picture (u32), file offset (u32)
constexpr std::size_t kGroupEntrySize = 14;  // ... bytes in picture (u32), RT_ICON id (u16)
// The leading part that both kinds of entry share, up to and including the picture's byte count;
// after it the file's entry has a 4-byte offset and the group's a 2-byte id.
constexpr std::size_t kSharedEntryPart = 12;

std::uint32_t Little(std::span<const std::byte> bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Byte i is shifted by 8 × i, so bytes 01 02 read with size 2 give 0x0201.
    value |= std::to_integer<std::uint32_t>(bytes[at + i]) << (8 * i);
  }
  return value;
}

void AppendLittle(std::vector<std::byte>& out, std::uint32_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<std::byte>(value >> (8 * i)));
}

struct Picture {
  std::span<const std::byte> entry;  // the first 12 bytes of its directory entry
  std::span<const std::byte> bytes;
};

std::vector<Picture> ReadIconFile(std::span<const std::byte> ico) {
  // The reserved field must be 0 and the type 1.
  if (ico.size() < kDirectorySize || Little(ico, 0, 2) != 0 || Little(ico, 2, 2) != 1) {
    throw BrandError("not an icon file (.ico)");
  }
  const std::size_t count = Little(ico, 4, 2);
  // The directory must be whole: 3 pictures need 6 + 3 × 16 = 54 bytes.
  if (count == 0 || ico.size() < kDirectorySize + count * kFileEntrySize) {
    throw BrandError("an icon file with no pictures or a cut directory");
  }
  std::vector<Picture> pictures;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kDirectorySize + i * kFileEntrySize;
    // Widened to 64 bits so that offset + size cannot wrap around below the file size in the
    // check.
    const std::uint64_t size = Little(ico, at + 8, 4);
    const std::uint64_t offset = Little(ico, at + 12, 4);
    // A picture of zero bytes is refused as well as one reaching past the end.
    if (size == 0 || offset + size > ico.size()) {
      throw BrandError("icon picture " + std::to_string(i + 1) + " lies outside the file");
    }
    pictures.push_back({ico.subspan(at, kSharedEntryPart), ico.subspan(offset, size)});
  }
  return pictures;
}

// The RT_ICON ids that the group's present directory names.
std::vector<std::uint16_t> OldPictureIds(const ResourceSet& resources, std::uint16_t groupName) {
  std::vector<std::uint16_t> ids;
  const Resource* group = resources.Find(kGroupIconType, groupName);
  // No group, or one too short for its header, gives no ids, so nothing is removed.
  if (group == nullptr || group->data.size() < kDirectorySize) return ids;
  const std::span<const std::byte> bytes(group->data);
  const std::size_t count = Little(bytes, 4, 2);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kDirectorySize + i * kGroupEntrySize;
    // A cut directory yields the ids of its whole entries only.
    if (at + kGroupEntrySize > bytes.size()) break;
    ids.push_back(static_cast<std::uint16_t>(Little(bytes, at + kSharedEntryPart, 2)));
  }
  return ids;
}

std::set<std::uint16_t> UsedPictureIds(const ResourceSet& resources) {
  std::set<std::uint16_t> used;
  for (const Resource& r : resources.entries) {
    const auto* id = std::get_if<std::uint16_t>(&r.name);
    // Only RT_ICON entries named by an integer count; a string name cannot clash with an id.
    if (SameKey(r.type, kIconType) && id != nullptr) used.insert(*id);
  }
  return used;
}

}  // namespace

void PutIconGroup(ResourceSet& resources, std::uint16_t groupName, std::span<const std::byte> ico,
                  std::uint16_t language) {
  const std::vector<Picture> pictures = ReadIconFile(ico);
  // The old pictures go first so their ids are free again: if the old group used 1 and 2 and
  // another group uses 3, three new pictures take 1, 2 and 4.
  for (const std::uint16_t id : OldPictureIds(resources, groupName)) {
    resources.Remove(kIconType, id);
  }
  const std::set<std::uint16_t> used = UsedPictureIds(resources);
  std::vector<std::byte> group;
  AppendLittle(group, 0, 2);
  AppendLittle(group, 1, 2);
  // The count fits in 16 bits, since ReadIconFile read it from a 16-bit field.
  AppendLittle(group, static_cast<std::uint32_t>(pictures.size()), 2);
  std::uint16_t next = 1;
  for (const Picture& picture : pictures) {
    while (used.contains(next)) ++next;
    group.insert(group.end(), picture.entry.begin(), picture.entry.end());
    AppendLittle(group, next, 2);
    resources.Put(kIconType, next, {picture.bytes.begin(), picture.bytes.end()}, language);
    // Stepping past the id just taken keeps the next picture off it, since `used` holds only ids
    // from before this call.
    ++next;
  }
  resources.Put(kGroupIconType, groupName, std::move(group), language);
}

}  // namespace tools::brand
