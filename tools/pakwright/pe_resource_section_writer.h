#pragma once
// Builds the bytes of a PE resource section from a ResourceSet.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/pakwright/resource_set.h"

namespace tools::brand::pe {

// The section as resource compilers lay it out: every table (the root, then each type's, then each
// name's), the data entries, the names (upper-cased, length-prefixed UTF-16), then the data, each
// resource 8-aligned. Each table lists its named entries first, by upper-cased name, then its ids
// ascending, as the loader's binary search needs.
class ResourceSectionWriter {
 public:
  // Orders and checks the resources; throws BrandError for a set that a section cannot hold: two
  // resources with the same type, name and language, a name longer than 65535 units, more than
  // 65535 names or ids in one table, or more than 2 GiB in all.
  explicit ResourceSectionWriter(const ResourceSet& resources);

  // The section's size in bytes (its virtual size).
  std::uint32_t Size() const { return size_; }
  // Writes the section, mapped at `sectionRva`, into `out`: Size() bytes, all zero.
  void Write(std::span<std::byte> out, std::uint32_t sectionRva) const;

 private:
  struct Name {
    ResourceKey key;
    std::vector<const Resource*> languages;
  };
  struct Type {
    ResourceKey key;
    std::vector<Name> names;
  };
  struct Cursors;

  void Group(std::vector<const Resource*> sorted);
  void Lay();
  void WriteType(std::span<std::byte> out, const Type& type, std::uint32_t at, Cursors& c) const;
  void WriteName(std::span<std::byte> out, const Name& name, std::uint32_t at, Cursors& c) const;

  std::vector<Type> types_;
  std::uint32_t typeTables_ = 0;  // offsets of the first type table, name table, data entry,
  std::uint32_t nameTables_ = 0;  // name and resource data
  std::uint32_t dataEntries_ = 0;
  std::uint32_t names_ = 0;
  std::uint32_t data_ = 0;
  std::uint32_t size_ = 0;
};

}  // namespace tools::brand::pe
