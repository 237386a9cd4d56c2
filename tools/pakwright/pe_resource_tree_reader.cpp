/*
 * Walks a PE resource tree and copies every resource it reaches into a ResourceSet. TreeReader
 * keeps two views of the bytes. tree_ starts at the root table, and table, name and data-entry
 * offsets are read against it; section_ is the whole section, into which data RVAs point.
 * ReadTable and ReadChild recurse through the three levels, recording the current type, name and
 * language in path_ so ReadData can label each leaf. Each offset is checked before it is read, and
 * visited_, namesTotal_ and dataTotal_ bound the work a malformed tree can cause.
 */
#include "tools/pakwright/pe_resource_tree_reader.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "tools/pakwright/pe_bytes.h"
#include "tools/pakwright/pe_format.h"
#include "tools/pakwright/resource_key_order.h"

namespace tools::brand::pe {
namespace {

class TreeReader {
 public:
  TreeReader(std::span<const std::byte> section, std::uint32_t sectionRva, std::size_t rootOffset)
      : section_(section), sectionRva_(sectionRva), tree_(section.subspan(rootOffset)) {}

  ResourceSet Read() {
    ReadTable(0, 0);
    return std::move(resources_);
  }

 private:
  // Reads the table at `offset` (from the root) at `level` (0 types, 1 names, 2 languages).
  void ReadTable(std::uint32_t offset, std::size_t level) {
    // Each table may be entered once. Seeing an offset again means an entry points back up the
    // tree or two entries share a table.
    if (!visited_.insert(offset).second)
      throw BrandError("malformed resource directory: the tree loops (a table is reached twice)");
    if (std::uint64_t{offset} + kResourceTableSize > tree_.size())
      throw BrandError("malformed resource directory: a table lies outside the resource section");
    // Named and id entries are read as one run; ReadKey tells them apart by each entry's high bit.
    const std::size_t count = std::size_t{Read16(tree_, offset + kResourceNamedCount)} +
                              Read16(tree_, offset + kResourceIdCount);
    const std::size_t first = offset + kResourceTableSize;
    if (first + count * kResourceEntrySize > tree_.size())
      throw BrandError("malformed resource directory: a table's entries run past the section");
    std::vector<ResourceKey> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t entry = first + i * kResourceEntrySize;
      keys.push_back(ReadKey(Read32(tree_, entry)));
      // path_ holds the key being followed at each level; deeper levels overwrite only their own
      // slot.
      path_[level] = keys.back();
      ReadChild(Read32(tree_, entry + 4), level);
    }
    // Duplicates are checked only after every child is read, so a fault deeper in the tree is
    // reported first.
    CheckDistinct(std::move(keys));
  }

  // Follows one entry of a table at `level`: a table below, or the data entry at the last level.
  void ReadChild(std::uint32_t target, std::size_t level) {
    const bool table = (target & kResourceHighBit) != 0;
    const std::uint32_t offset = target & ~kResourceHighBit;
    if (level + 1 < kResourceLevels) {
      if (!table)
        throw BrandError("malformed resource directory: a data entry where a table belongs");
      ReadTable(offset, level + 1);
      return;
    }
    // At the language level a table is always an error. An offset already visited is reported as a
    // loop rather than as extra depth.
    if (table && visited_.contains(offset))
      throw BrandError("malformed resource directory: the tree loops (a table is reached twice)");
    if (table)
      throw BrandError("malformed resource directory: the tree is deeper than three levels");
    const auto* language = std::get_if<std::uint16_t>(&path_[2]);
    if (!language) throw BrandError("malformed resource directory: a language that is a name");
    ReadData(offset, *language);
  }

  ResourceKey ReadKey(std::uint32_t field) {
    if ((field & kResourceHighBit) == 0) {
      if (field > UINT16_MAX)
        throw BrandError("malformed resource directory: id " + std::to_string(field) +
                         " does not fit 16 bits");
      return static_cast<std::uint16_t>(field);
    }
    const std::uint32_t offset = field & ~kResourceHighBit;
    // Name offsets, like table offsets, count from the root table, not from the section's start.
    if (std::uint64_t{offset} + 2 > tree_.size())
      throw BrandError("malformed resource directory: a name lies outside the resource section");
    const std::size_t length = Read16(tree_, offset);
    const std::uint64_t bytes = 2 + 2 * std::uint64_t{length};
    // namesTotal_ caps the bytes copied for all names together at the tree's size. Many entries
    // pointing at one long name therefore cannot make the read grow without bound.
    namesTotal_ += bytes;
    if (offset + bytes > tree_.size())
      throw BrandError("malformed resource directory: a name lies outside the resource section");
    if (namesTotal_ > tree_.size())
      throw BrandError("malformed resource directory: names add up to more than the section");
    std::u16string name(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
      name[i] = static_cast<char16_t>(Read16(tree_, offset + 2 + 2 * i));
    return name;
  }

  void ReadData(std::uint32_t offset, std::uint16_t language) {
    if (std::uint64_t{offset} + kResourceDataEntrySize > tree_.size())
      throw BrandError("malformed resource directory: a data entry lies outside the section");
    const std::uint32_t rva = Read32(tree_, offset);
    const std::uint32_t size = Read32(tree_, offset + 4);
    const std::string what = "resource " + KeyText(path_[0]) + "/" + KeyText(path_[1]);
    // Data is addressed by RVA into the whole section. With the section at 0x1000, an entry at
    // 0x1040 of 0x20 bytes reads section offsets 0x40 to 0x60, so it needs a section of at least
    // 0x60 bytes.
    if (rva < sectionRva_ || std::uint64_t{rva - sectionRva_} + size > section_.size())
      throw BrandError("malformed resource directory: the data of " + what +
                       " lies outside the resource section");
    // Distinct resources cannot together hold more bytes than the section, so a larger sum means
    // entries overlap; the check also caps the total copied.
    dataTotal_ += size;
    if (dataTotal_ > section_.size())
      throw BrandError("malformed resource directory: resources share bytes (" + what + ")");
    const auto data = section_.subspan(rva - sectionRva_, size);
    // The code page is the data entry's third field, kept as stored.
    resources_.entries.push_back({path_[0], path_[1], language, Read32(tree_, offset + 8),
                                  std::vector<std::byte>(data.begin(), data.end())});
  }

  // One table names each key once (names compared without ASCII case).
  static void CheckDistinct(std::vector<ResourceKey> keys) {
    std::ranges::sort(keys, KeyBefore);
    const auto twice = std::ranges::adjacent_find(keys, SameKey);
    if (twice != keys.end())
      throw BrandError("malformed resource directory: " + KeyText(*twice) +
                       " is listed twice in one table");
  }

  std::span<const std::byte> section_;
  std::uint32_t sectionRva_;
  std::span<const std::byte> tree_;
  std::unordered_set<std::uint32_t> visited_;
  std::uint64_t namesTotal_ = 0;
  std::uint64_t dataTotal_ = 0;
  ResourceKey path_[kResourceLevels];
  ResourceSet resources_;
};

}  // namespace

ResourceSet ReadResourceTree(std::span<const std::byte> section, std::uint32_t sectionRva,
                             std::size_t rootOffset) {
  assert(rootOffset <= section.size());
  return TreeReader(section, sectionRva, rootOffset).Read();
}

}  // namespace tools::brand::pe
