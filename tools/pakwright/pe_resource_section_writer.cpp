/*
 * Turns a ResourceSet into the bytes of a PE resource section in two passes. The constructor sorts
 * the resources by type, name and language, groups them into a tree of types, names and language
 * lists, and Lay sizes every region and records where each one starts. Write then walks that tree
 * in the same order. Cursors holds the next free offset in each region, so each table, name, data
 * entry and payload lands where Lay reserved it. Write needs a zeroed buffer, because padding and
 * some count fields are never written.
 */
#include "tools/pakwright/pe_resource_section_writer.h"

#include <algorithm>
#include <string>

#include "tools/pakwright/pe_bytes.h"
#include "tools/pakwright/pe_format.h"
#include "tools/pakwright/resource_key_order.h"

namespace tools::brand::pe {
namespace {

constexpr std::uint64_t kMaxSectionSize = 0x7FFFFFFF;  // offsets in the tree have 31 bits
constexpr std::uint64_t kDataAlignment = 8;

// Orders by type, then name, then language, with keys compared by KeyBefore. After sorting, all
// resources of one type, and within it all of one name, sit next to each other for Group.
bool ResourceBefore(const Resource* a, const Resource* b) {
  if (KeyBefore(a->type, b->type)) return true;
  if (KeyBefore(b->type, a->type)) return false;
  if (KeyBefore(a->name, b->name)) return true;
  if (KeyBefore(b->name, a->name)) return false;
  return a->language < b->language;
}

std::string ResourceText(const Resource& r) {
  return KeyText(r.type) + "/" + KeyText(r.name) + " language " + std::to_string(r.language);
}

// Counts the bytes a key takes in the names region: 0 for an id, or else a 16-bit length plus two
// bytes per UTF-16 unit, so a 5-unit name takes 12. Longer names are refused because the length
// prefix is 16 bits.
std::uint64_t NameBytes(const ResourceKey& key) {
  const auto* name = std::get_if<std::u16string>(&key);
  if (!name) return 0;
  if (name->size() > UINT16_MAX)
    throw BrandError("resource name " + KeyText(key).substr(0, 40) + "... is longer than 65535");
  return 2 + 2 * name->size();
}

// How many of a table's nodes (types or names) are named.
template <typename Node>
std::size_t NamedCount(const std::vector<Node>& nodes) {
  return static_cast<std::size_t>(std::ranges::count_if(
      nodes, [](const Node& node) { return std::holds_alternative<std::u16string>(node.key); }));
}

// A table of `nodes` has room for their counts.
template <typename Node>
void CheckCounts(const std::vector<Node>& nodes, const std::string& what) {
  // Named and id counts sit in separate 16-bit header fields, so each is limited on its own.
  if (NamedCount(nodes) > UINT16_MAX || nodes.size() - NamedCount(nodes) > UINT16_MAX)
    throw BrandError("more than 65535 named or numbered entries in " + what);
}

// A table's header: its counts of named entries (which come first) and of ids.
template <typename Node>
void WriteTableHeader(std::span<std::byte> out, std::uint32_t at, const std::vector<Node>& nodes) {
  Write16(out, at + kResourceNamedCount, static_cast<std::uint16_t>(NamedCount(nodes)));
  Write16(out, at + kResourceIdCount, static_cast<std::uint16_t>(nodes.size() - NamedCount(nodes)));
}

}  // namespace

// Where the next table, data entry, name and data go.
struct ResourceSectionWriter::Cursors {
  // These are offsets from the section's start. Each begins at the region Lay computed and moves
  // forward as entries are written.
  std::uint32_t nameTable;
  std::uint32_t dataEntry;
  std::uint32_t name;
  std::uint32_t data;
  // Added to data offsets to give the RVAs that data entries hold.
  std::uint32_t sectionRva;

  // Writes `key` into the entry at `at`: its id, or its name at the next name offset.
  void WriteKey(std::span<std::byte> out, std::uint32_t at, const ResourceKey& key) {
    if (const auto* id = std::get_if<std::uint16_t>(&key)) {
      Write32(out, at, *id);
      return;
    }
    const std::u16string upper = UpperCaseName(std::get<std::u16string>(key));
    // The high bit marks the field as a name offset rather than an id. The name itself goes at the
    // names cursor, which then moves past it.
    Write32(out, at, name | kResourceHighBit);
    Write16(out, name, static_cast<std::uint16_t>(upper.size()));
    for (std::size_t i = 0; i < upper.size(); ++i) Write16(out, name + 2 + 2 * i, upper[i]);
    name += static_cast<std::uint32_t>(2 + 2 * upper.size());
  }
};

ResourceSectionWriter::ResourceSectionWriter(const ResourceSet& resources) {
  std::vector<const Resource*> sorted;
  sorted.reserve(resources.entries.size());
  for (const Resource& r : resources.entries) sorted.push_back(&r);
  // Sorting first lets Group build the tree by comparing each resource only with the last type,
  // name and language added.
  std::ranges::sort(sorted, ResourceBefore);
  Group(std::move(sorted));
  Lay();
}

void ResourceSectionWriter::Group(std::vector<const Resource*> sorted) {
  for (const Resource* r : sorted) {
    if (types_.empty() || !SameKey(types_.back().key, r->type)) types_.push_back({r->type, {}});
    std::vector<Name>& names = types_.back().names;
    if (names.empty() || !SameKey(names.back().key, r->name)) names.push_back({r->name, {}});
    std::vector<const Resource*>& languages = names.back().languages;
    // Because languages are sorted too, an equal language can only be the previous one.
    if (!languages.empty() && languages.back()->language == r->language)
      throw BrandError("two resources " + ResourceText(*r) + ": each needs its own language");
    languages.push_back(r);
  }
}

void ResourceSectionWriter::Lay() {
  CheckCounts(types_, "the table of resource types");
  // All directory tables are sized before any is placed: here the root and its entries, then each
  // type table. The per-name language tables are summed separately in nameTables.
  std::uint64_t tables = kResourceTableSize + types_.size() * kResourceEntrySize;
  std::uint64_t nameTables = 0;
  std::uint64_t nameBytes = 0;
  std::uint64_t resources = 0;
  std::uint64_t dataBytes = 0;
  for (const Type& type : types_) {
    CheckCounts(type.names, "the table of type " + KeyText(type.key));
    tables += kResourceTableSize + type.names.size() * kResourceEntrySize;
    nameBytes += NameBytes(type.key);
    for (const Name& name : type.names) {
      nameTables += kResourceTableSize + name.languages.size() * kResourceEntrySize;
      nameBytes += NameBytes(name.key);
      resources += name.languages.size();
      for (const Resource* r : name.languages) dataBytes += AlignUp(r->data.size(), kDataAlignment);
    }
  }
  // Take the PE format's 16-byte tables, 8-byte entries and 16-byte data entries, and one type and
  // one name, both ids, with one 100-byte resource. Then tables is 24 + 24 = 48, nameTables 24,
  // one data entry 16 and names 0, so data = 88. The section is 88 + 104 = 192 bytes.
  const std::uint64_t data =
      AlignUp(tables + nameTables + resources * kResourceDataEntrySize + nameBytes, kDataAlignment);
  if (data + dataBytes > kMaxSectionSize)
    throw BrandError("the resources add up to " + std::to_string(data + dataBytes) +
                     " bytes, more than a PE resource section can hold");
  // For the example above, type tables start at 24, name tables at 48, data entries at 72, and
  // names and data both at 88. No cast truncates, since every sum is at most the checked total.
  typeTables_ = kResourceTableSize + static_cast<std::uint32_t>(types_.size() * kResourceEntrySize);
  nameTables_ = static_cast<std::uint32_t>(tables);
  dataEntries_ = static_cast<std::uint32_t>(tables + nameTables);
  names_ = static_cast<std::uint32_t>(dataEntries_ + resources * kResourceDataEntrySize);
  data_ = static_cast<std::uint32_t>(data);
  size_ = static_cast<std::uint32_t>(data + dataBytes);
}

void ResourceSectionWriter::Write(std::span<std::byte> out, std::uint32_t sectionRva) const {
  assert(out.size() == size_);
  // Write keeps its own cursors in a local, so the writer's layout is left unchanged and Write can
  // run more than once.
  Cursors c{nameTables_, dataEntries_, names_, data_, sectionRva};
  WriteTableHeader(out, 0, types_);
  std::uint32_t typeTable = typeTables_;
  for (std::size_t i = 0; i < types_.size(); ++i) {
    const auto entry = static_cast<std::uint32_t>(kResourceTableSize + i * kResourceEntrySize);
    c.WriteKey(out, entry, types_[i].key);
    // The high bit flags the target as another table rather than a data entry.
    Write32(out, entry + 4, typeTable | kResourceHighBit);
    WriteType(out, types_[i], typeTable, c);
    // Type tables are consecutive, each sized by its name count, so after the last one typeTable
    // reaches the start of the name tables.
    typeTable += static_cast<std::uint32_t>(kResourceTableSize +
                                            types_[i].names.size() * kResourceEntrySize);
  }
  // Each cursor must end where the next region begins; a mismatch means Lay and the writers
  // disagree on sizes.
  assert(typeTable == nameTables_ && c.nameTable == dataEntries_ && c.dataEntry == names_);
}

void ResourceSectionWriter::WriteType(std::span<std::byte> out, const Type& type, std::uint32_t at,
                                      Cursors& c) const {
  WriteTableHeader(out, at, type.names);
  for (std::size_t i = 0; i < type.names.size(); ++i) {
    const auto entry = static_cast<std::uint32_t>(at + kResourceTableSize + i * kResourceEntrySize);
    c.WriteKey(out, entry, type.names[i].key);
    Write32(out, entry + 4, c.nameTable | kResourceHighBit);
    // The table offset is taken before the cursor moves. WriteName fills the table this entry
    // points at, and the next entry gets the following one.
    const std::uint32_t table = c.nameTable;
    c.nameTable += static_cast<std::uint32_t>(kResourceTableSize +
                                              type.names[i].languages.size() * kResourceEntrySize);
    WriteName(out, type.names[i], table, c);
  }
}

void ResourceSectionWriter::WriteName(std::span<std::byte> out, const Name& name, std::uint32_t at,
                                      Cursors& c) const {
  // Languages are always ids here, so only the id count is written; the named count keeps the
  // buffer's zero.
  Write16(out, at + kResourceIdCount, static_cast<std::uint16_t>(name.languages.size()));
  for (std::size_t i = 0; i < name.languages.size(); ++i) {
    const Resource& r = *name.languages[i];
    const auto entry = static_cast<std::uint32_t>(at + kResourceTableSize + i * kResourceEntrySize);
    Write32(out, entry, r.language);
    // A data-entry offset carries no high bit, which marks it as a leaf.
    Write32(out, entry + 4, c.dataEntry);
    // The data entry stores an RVA, not a section offset, so sectionRva is added.
    Write32(out, c.dataEntry, c.sectionRva + c.data);
    Write32(out, c.dataEntry + 4, static_cast<std::uint32_t>(r.data.size()));
    Write32(out, c.dataEntry + 8, r.codepage);
    c.dataEntry += kResourceDataEntrySize;
    std::ranges::copy(r.data, out.begin() + c.data);
    // The next resource starts at the following multiple of 8 and the skipped bytes keep the
    // buffer's zeros. In the example, 100 bytes at 88 leave the cursor at 192.
    c.data = static_cast<std::uint32_t>(AlignUp(c.data + r.data.size(), kDataAlignment));
  }
}

}  // namespace tools::brand::pe
