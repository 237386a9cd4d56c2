/*
 * Reads and rewrites the resource section of an ELF launcher without a linker. Read finds the
 * section by name in the section table and decodes it with platform's resource archive into a
 * ResourceSet; Write encodes the set back into an archive and rebuilds the file's tail. Write
 * keeps the bytes up to KeptEnd unchanged, then Place appends the archive and then the
 * section-name table, and after padding to 8 a fresh section table follows, whose offset and count
 * are set in the file header. The exported functions turn elf::ElfError into BrandError.
 */
#include "tools/pakwright/elf_resources.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string>

#include "platform/elf_headers.h"
#include "platform/resource_archive.h"

namespace tools::brand {
namespace elf = platform::elf;
namespace {

// AddResourceSection refuses a table already holding this many headers.
constexpr std::uint16_t kMaxSectionCount = 0xFEFF;  // more would need extended numbering
constexpr std::size_t kSectionTableAlignment = 8;

elf::SectionTable ReadTable(std::span<const std::byte> file) {
  // The reader hands ReadSectionTable copies of the ranges it asks for out of the in-memory file.
  return elf::ReadSectionTable(file.size(), [file](std::uint64_t offset, std::size_t size) {
    const auto part = file.subspan(static_cast<std::size_t>(offset), size);
    return std::vector<std::byte>(part.begin(), part.end());
  });
}

ResourceSet Read(std::span<const std::byte> file) {
  const elf::SectionTable table = ReadTable(file);
  const auto index = table.Find(elf::kResourceSectionName);
  // A file with no resource section gives an empty set rather than an error.
  if (!index) return {};
  const elf::SectionHeader& section = table.sections[*index];
  // A NOBITS section has no bytes in the file, so there is nothing to decode as an archive.
  if (section.type == elf::kNoBitsType) throw BrandError("its resource section has no bytes");
  // The section's range is checked against the file size before the subspan below takes it.
  elf::CheckInsideFile(section.offset, section.size, file.size(), "its resource section");
  std::vector<platform::ArchivedResource> archived;
  try {
    archived = platform::DecodeResourceArchive(file.subspan(
        static_cast<std::size_t>(section.offset), static_cast<std::size_t>(section.size)));
  } catch (const platform::ResourceArchiveError& error) {
    throw BrandError(std::string("its resource section is damaged: ") + error.what());
  }
  ResourceSet resources;
  for (const platform::ArchivedResource& resource : archived) {
    // Each decoded resource's data is copied, so the set owns its bytes; the two numeric fields
    // after the name are left at 0.
    resources.entries.push_back(
        {resource.type, resource.name, 0, 0,
         std::vector<std::byte>(resource.data.begin(), resource.data.end())});
  }
  return resources;
}

std::vector<std::byte> EncodeArchive(const ResourceSet& resources) {
  std::vector<platform::ArchivedResource> archived;
  for (const Resource& resource : resources.entries) {
    const auto* type = std::get_if<std::uint16_t>(&resource.type);
    // Only integer types can be archived, so a type given as a string is refused.
    if (type == nullptr) {
      throw BrandError("the Linux launcher's resource types are numbers; a type is named");
    }
    archived.push_back({*type, resource.name, resource.data});
  }
  try {
    return platform::EncodeResourceArchive(archived);
  } catch (const platform::ResourceArchiveError& error) {
    throw BrandError(std::string("the resources cannot be stored: ") + error.what());
  }
}

// Where the bytes that stay end: past the headers, every segment and every section except the
// ones that move (the resource section and the section-name table).
std::uint64_t KeptEnd(std::span<const std::byte> file, const elf::SectionTable& table,
                      std::optional<std::size_t> resourceSection) {
  const elf::FileHeader& header = table.header;
  // The start is the later of the file header's end and the program header table's end; for
  // example headers at offset 64 with 10 entries of kProgramHeaderSize end at 64 + 10 × that size.
  std::uint64_t end = std::max<std::uint64_t>(
      elf::kFileHeaderSize, header.programHeaderOffset +
                                std::uint64_t{header.programHeaderCount} * elf::kProgramHeaderSize);
  for (const elf::Segment& segment : elf::ReadSegments(file, header)) {
    end = std::max(end, segment.offset + segment.fileSize);
  }
  for (std::size_t i = 0; i < table.sections.size(); ++i) {
    const elf::SectionHeader& section = table.sections[i];
    // The resource section and the name table are skipped because Write places them anew past this
    // end, and NOBITS sections hold no file bytes; with no resource section, `i ==
    // resourceSection` is never true.
    if (i == resourceSection || i == header.sectionNameIndex || section.type == elf::kNoBitsType) {
      continue;
    }
    elf::CheckInsideFile(section.offset, section.size, file.size(), "section " + std::to_string(i));
    end = std::max(end, section.offset + section.size);
  }
  return end;
}

void PadTo(std::vector<std::byte>& bytes, std::size_t alignment) {
  // Rounds the size up to a multiple of `alignment`, zero-filling: 13 bytes with alignment 8
  // become 16.
  bytes.resize((bytes.size() + alignment - 1) / alignment * alignment);
}

// Appends `content` as `section`'s bytes at the next offset that suits its alignment.
void Place(std::vector<std::byte>& out, elf::SectionHeader& section,
           std::span<const std::byte> content) {
  // Write sets the two placed sections' alignments to exactly these values just before placing
  // them.
  assert(section.alignment == 1 || section.alignment == platform::kArchiveAlignment);
  PadTo(out, static_cast<std::size_t>(section.alignment));
  section.offset = out.size();
  section.size = content.size();
  out.insert(out.end(), content.begin(), content.end());
}

// A header for the resource section at the end of the table, its name at the end of the names.
void AddResourceSection(std::vector<elf::SectionHeader>& sections, std::vector<std::byte>& names) {
  // Checked before the push, so the table never grows past kMaxSectionCount headers.
  if (sections.size() >= kMaxSectionCount) throw BrandError("it has too many sections");
  elf::SectionHeader added;
  // The new header's name is the offset at which its name is about to be appended to the names
  // table.
  added.name = static_cast<std::uint32_t>(names.size());
  sections.push_back(added);
  const auto* name = reinterpret_cast<const std::byte*>(elf::kResourceSectionName.data());
  names.insert(names.end(), name, name + elf::kResourceSectionName.size());
  // Each name in the table ends with a NUL byte.
  names.push_back(std::byte{0});
}

std::vector<std::byte> Write(std::span<const std::byte> file, const ResourceSet& resources) {
  const elf::SectionTable table = ReadTable(file);
  // Index 0 is the ELF null section, so it stands for a file without a section-name table.
  if (table.header.sectionNameIndex == 0) throw BrandError("it has no section-name table");
  const std::vector<std::byte> archive = EncodeArchive(resources);
  // Copies are edited so that `table` keeps the old offsets that KeptEnd reads.
  std::vector<elf::SectionHeader> sections = table.sections;
  std::vector<std::byte> names = table.names;
  const std::optional<std::size_t> found = table.Find(elf::kResourceSectionName);
  // An allocated section is mapped when the program runs, so its bytes cannot be moved to the end.
  if (found && (sections[*found].flags & elf::kAllocFlag) != 0) {
    throw BrandError("its resource section is loaded into memory, so it cannot move");
  }
  // With no resource section, `found` is empty and never equals the index.
  if (found == table.header.sectionNameIndex) {
    throw BrandError("its resource section is its section-name table");
  }
  if (!found) AddResourceSection(sections, names);
  // A newly added header is the last one, since AddResourceSection pushes it at the end.
  elf::SectionHeader& ours = sections[found.value_or(sections.size() - 1)];
  // Only the name is kept: the section becomes PROGBITS with the archive's alignment, the other
  // fields are zeroed, and Place fills in the offset and size.
  ours = {ours.name, elf::kProgBitsType, 0, 0, 0, 0, 0, 0, platform::kArchiveAlignment, 0};
  std::vector<std::byte> out(
      file.begin(), file.begin() + static_cast<std::ptrdiff_t>(KeptEnd(file, table, found)));
  Place(out, ours, archive);
  // Texts need no alignment; the file's own figure for the old table is not taken, since a
  // damaged one could ask for gigabytes of padding.
  sections[table.header.sectionNameIndex].alignment = 1;
  Place(out, sections[table.header.sectionNameIndex], names);
  // The section header table starts on an 8-byte boundary.
  PadTo(out, kSectionTableAlignment);
  const std::uint64_t tableOffset = out.size();
  for (const elf::SectionHeader& section : sections) elf::AppendSectionHeader(out, section);
  // Points the file header at the appended table and gives it the new header count.
  elf::SetSectionTable(out, tableOffset, static_cast<std::uint16_t>(sections.size()));
  return out;
}

}  // namespace

bool LooksLikeElf(std::span<const std::byte> file) {
  return elf::HasElfMagic(file);
}

ResourceSet ReadElfResources(std::span<const std::byte> file) {
  try {
    return Read(file);
  } catch (const elf::ElfError& error) {
    // ELF reader errors become BrandError, so callers catch a single type.
    throw BrandError(error.what());
  }
}

std::vector<std::byte> WriteElfResources(std::span<const std::byte> file,
                                         const ResourceSet& resources) {
  try {
    return Write(file, resources);
  } catch (const elf::ElfError& error) {
    throw BrandError(error.what());
  }
}

}  // namespace tools::brand
