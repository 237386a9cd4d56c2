/*
 * Writes and reads the resource archive laid out in resource_archive.h. Encoding first refuses bad
 * or repeated keys. It then lays out a zeroed header and table, appends every name and then each
 * data block at a 16-byte boundary, and fills the table entries as it goes. Count and total size
 * are written last, once they are known to fit 32 bits. Decoding checks the header and then each
 * entry's data and name ranges against the bytes past the table. The resources it returns have
 * data spans pointing into the given archive, so the archive must outlive them.
 */
#include "platform/resource_archive.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "platform/little_endian.h"
#include "platform/text_rules.h"

namespace platform {
namespace {

constexpr std::array<std::byte, 4> kMagic = {std::byte{'L'}, std::byte{'K'}, std::byte{'R'},
                                             std::byte{'A'}};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kEntrySize = 16;

std::string Numbered(std::size_t index, const char* what) {
  return "resource " + std::to_string(index) + ": " + what;
}

// Keys of different kinds never match, so an id and a name of the same type are always distinct
// keys.
bool SameKey(const ArchivedResource& a, const ArchivedResource& b) {
  if (a.type != b.type || a.name.index() != b.name.index()) return false;
  if (const auto* id = std::get_if<std::uint16_t>(&a.name)) {
    return *id == std::get<std::uint16_t>(b.name);
  }
  return SameResourceName(std::get<std::u16string>(a.name), std::get<std::u16string>(b.name));
}

void RefuseBadKeys(std::span<const ArchivedResource> resources) {
  for (std::size_t i = 0; i < resources.size(); ++i) {
    if (const auto* name = std::get_if<std::u16string>(&resources[i].name)) {
      // An empty name would be stored with length 0, which the decoder reads as an integer id.
      if (name->empty()) throw ResourceArchiveError(Numbered(i, "its name is empty"));
      if (name->size() > std::numeric_limits<std::uint16_t>::max()) {
        throw ResourceArchiveError(Numbered(i, "its name is longer than 65535 UTF-16 units"));
      }
    }
    const auto same = [&](const ArchivedResource& other) { return SameKey(other, resources[i]); };
    // Each resource is compared with all earlier ones, so the error numbers the second of a
    // repeated pair.
    if (std::any_of(resources.begin(), resources.begin() + static_cast<std::ptrdiff_t>(i), same)) {
      throw ResourceArchiveError(Numbered(i, "its type and name are given twice"));
    }
  }
}

void PadTo(std::vector<std::byte>& archive, std::size_t alignment) {
  // Rounds up with zero bytes: with 16-byte alignment, 52 becomes 64 and 64 stays 64.
  archive.resize((archive.size() + alignment - 1) / alignment * alignment);
}

// Appends the names and the data, and fills each resource's table entry.
void AppendBodies(std::vector<std::byte>& archive, std::span<const ArchivedResource> resources) {
  // Names are appended first so that their offsets are known; an id resource stores the id itself
  // in the key slot instead.
  std::vector<std::uint32_t> keys(resources.size());
  for (std::size_t i = 0; i < resources.size(); ++i) {
    if (const auto* id = std::get_if<std::uint16_t>(&resources[i].name)) {
      keys[i] = *id;
      continue;
    }
    keys[i] = static_cast<std::uint32_t>(archive.size());
    for (char16_t unit : std::get<std::u16string>(resources[i].name)) {
      AppendLittleEndian(archive, static_cast<std::uint16_t>(unit));
    }
  }
  for (std::size_t i = 0; i < resources.size(); ++i) {
    // Padding before every data block, the first included, puts each data offset on a 16-byte
    // boundary wherever the names or the previous block ended. An empty data block still gets an
    // aligned offset.
    PadTo(archive, kArchiveAlignment);
    // The table was sized in advance, so entry offsets lie inside it whatever has been appended
    // since.
    const std::size_t entry = kHeaderSize + i * kEntrySize;
    const auto* name = std::get_if<std::u16string>(&resources[i].name);
    StoreLittleEndian(std::span(archive), entry, resources[i].type);
    StoreLittleEndian(std::span(archive), entry + 2,
                      static_cast<std::uint16_t>(name ? name->size() : 0));
    StoreLittleEndian(std::span(archive), entry + 4, keys[i]);
    StoreLittleEndian(std::span(archive), entry + 8, static_cast<std::uint32_t>(archive.size()));
    StoreLittleEndian(std::span(archive), entry + 12,
                      static_cast<std::uint32_t>(resources[i].data.size()));
    archive.insert(archive.end(), resources[i].data.begin(), resources[i].data.end());
  }
}

// A range of `size` bytes at `offset` lies inside the archive, past its table.
bool InsideBody(std::uint64_t offset, std::uint64_t size, std::uint64_t tableEnd,
                std::uint64_t archiveSize) {
  // Checking offset against the size first keeps archiveSize - offset from wrapping round.
  return offset >= tableEnd && offset <= archiveSize && size <= archiveSize - offset;
}

ArchivedResource DecodeEntry(std::span<const std::byte> archive, std::size_t index,
                             std::size_t tableEnd) {
  const std::size_t entry = kHeaderSize + index * kEntrySize;
  const auto nameLength = LoadLittleEndian<std::uint16_t>(archive, entry + 2);
  const auto key = LoadLittleEndian<std::uint32_t>(archive, entry + 4);
  const auto dataOffset = LoadLittleEndian<std::uint32_t>(archive, entry + 8);
  const auto dataSize = LoadLittleEndian<std::uint32_t>(archive, entry + 12);
  if (!InsideBody(dataOffset, dataSize, tableEnd, archive.size())) {
    throw ResourceArchiveError(Numbered(index, "its data lies outside the archive"));
  }
  if (dataOffset % kArchiveAlignment != 0) {
    throw ResourceArchiveError(Numbered(index, "its data is not 16-aligned"));
  }
  ArchivedResource resource{
      LoadLittleEndian<std::uint16_t>(archive, entry), {}, archive.subspan(dataOffset, dataSize)};
  if (nameLength == 0) {
    if (key > std::numeric_limits<std::uint16_t>::max()) {
      throw ResourceArchiveError(Numbered(index, "its id is larger than 65535"));
    }
    resource.name = static_cast<std::uint16_t>(key);
    return resource;
  }
  // The length is doubled in 64 bits, so it cannot wrap. A name of 3 units at offset 48 takes
  // bytes 48 to 53, which must lie past the table and inside the archive.
  if (!InsideBody(key, std::uint64_t{nameLength} * 2, tableEnd, archive.size())) {
    throw ResourceArchiveError(Numbered(index, "its name lies outside the archive"));
  }
  std::u16string name(nameLength, u'\0');
  for (std::size_t i = 0; i < name.size(); ++i) {
    name[i] = LoadLittleEndian<std::uint16_t>(archive, key + 2 * i);
  }
  resource.name = std::move(name);
  return resource;
}

// The end of the table, once the header has been checked.
std::size_t CheckHeader(std::span<const std::byte> archive) {
  if (archive.size() < kHeaderSize) throw ResourceArchiveError("shorter than its header");
  if (!std::equal(kMagic.begin(), kMagic.end(), archive.begin())) {
    throw ResourceArchiveError("not a resource archive (no LKRA mark)");
  }
  const auto version = LoadLittleEndian<std::uint16_t>(archive, 4);
  // Bytes 6 and 7 must be zero as well as the version being 1.
  if (version != kVersion || LoadLittleEndian<std::uint16_t>(archive, 6) != 0) {
    throw ResourceArchiveError("archive version " + std::to_string(version) +
                               ", this program reads version 1");
  }
  // The size field must equal the span's length exactly, so trailing bytes after the archive are
  // refused too.
  if (LoadLittleEndian<std::uint32_t>(archive, 12) != archive.size()) {
    throw ResourceArchiveError("its size is not the size its header gives");
  }
  const std::uint64_t tableEnd =
      kHeaderSize + std::uint64_t{LoadLittleEndian<std::uint32_t>(archive, 8)} * kEntrySize;
  if (tableEnd > archive.size()) throw ResourceArchiveError("its table runs past its end");
  return static_cast<std::size_t>(tableEnd);
}

}  // namespace

std::vector<std::byte> EncodeResourceArchive(std::span<const ArchivedResource> resources) {
  RefuseBadKeys(resources);
  // The vector starts zero-filled, so bytes 6 and 7 stay 0 and each table entry is overwritten
  // later.
  std::vector<std::byte> archive(kHeaderSize + resources.size() * kEntrySize);
  std::copy(kMagic.begin(), kMagic.end(), archive.begin());
  StoreLittleEndian(std::span(archive), 4, kVersion);
  AppendBodies(archive, resources);
  // Count and size are written only after this check, since both are 32-bit fields. The table
  // alone takes 16 bytes per resource, so the count fits whenever the size does.
  if (archive.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw ResourceArchiveError("the resources come to 4 GiB or more");
  }
  StoreLittleEndian(std::span(archive), 8, static_cast<std::uint32_t>(resources.size()));
  StoreLittleEndian(std::span(archive), 12, static_cast<std::uint32_t>(archive.size()));
  return archive;
}

std::vector<ArchivedResource> DecodeResourceArchive(std::span<const std::byte> archive) {
  const std::size_t tableEnd = CheckHeader(archive);
  const std::size_t count = (tableEnd - kHeaderSize) / kEntrySize;
  std::vector<ArchivedResource> resources;
  resources.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    resources.push_back(DecodeEntry(archive, i, tableEnd));
  }
  return resources;
}

}  // namespace platform
