/*
 * Decodes the headers of a 64-bit little-endian x86-64 ELF file and writes section headers back in
 * the same layout. ReadSectionTable checks the file header's identity first, then the section
 * table, then the name table. It tests each range against the file size before asking ReadRange
 * for it. Find looks names up in what that built, while ReadSegments works on bytes already in
 * memory.
 */
#include "platform/elf_headers.h"

#include <algorithm>
#include <string>

#include "platform/little_endian.h"

namespace platform::elf {
namespace {

constexpr std::byte kMagic[] = {std::byte{0x7F}, std::byte{'E'}, std::byte{'L'}, std::byte{'F'}};
constexpr std::byte k64Bit{2};                         // EI_CLASS: ELFCLASS64
constexpr std::byte kLittleEndian{1};                  // EI_DATA: ELFDATA2LSB
constexpr std::uint16_t kX86_64 = 62;                  // e_machine: EM_X86_64
constexpr std::uint16_t kSectionIndexEscape = 0xFFFF;  // SHN_XINDEX

void CheckIdentity(std::span<const std::byte> header) {
  if (!HasElfMagic(header)) throw ElfError("not an ELF file");
  // Byte 4 is EI_CLASS and byte 5 is EI_DATA; the machine is the 16-bit field at offset 18.
  if (header[4] != k64Bit) throw ElfError("a 32-bit ELF file, not a 64-bit x86-64 program");
  if (header[5] != kLittleEndian) throw ElfError("a big-endian ELF file, not an x86-64 program");
  const auto machine = LoadLittleEndian<std::uint16_t>(header, 18);
  if (machine != kX86_64) {
    throw ElfError("an ELF file for machine " + std::to_string(machine) +
                   ", not an x86-64 program");
  }
}

FileHeader DecodeFileHeader(std::span<const std::byte> header) {
  CheckIdentity(header);
  // Offsets in the 64-bit file header are e_phoff 32, e_shoff 40, e_phnum 56, e_shnum 60 and
  // e_shstrndx 62. The entry sizes at 54 and 58 are only checked, because the decoders assume 56
  // and 64 bytes.
  const FileHeader decoded{
      LoadLittleEndian<std::uint64_t>(header, 32), LoadLittleEndian<std::uint16_t>(header, 56),
      LoadLittleEndian<std::uint64_t>(header, 40), LoadLittleEndian<std::uint16_t>(header, 60),
      LoadLittleEndian<std::uint16_t>(header, 62)};
  // An entry size matters only when there are entries, so a file without program headers passes
  // whatever value it holds there.
  if (decoded.programHeaderCount != 0 &&
      LoadLittleEndian<std::uint16_t>(header, 54) != kProgramHeaderSize) {
    throw ElfError("damaged: its program headers are not 56 bytes each");
  }
  if (decoded.sectionHeaderCount != 0 &&
      LoadLittleEndian<std::uint16_t>(header, 58) != kSectionHeaderSize) {
    throw ElfError("damaged: its section headers are not 64 bytes each");
  }
  // NOTE: more than 65279 sections are counted in the first section header instead; no program
  // of the kit comes near that.
  if ((decoded.sectionHeaderCount == 0 && decoded.sectionHeaderOffset != 0) ||
      decoded.sectionNameIndex == kSectionIndexEscape) {
    throw ElfError("it numbers its sections the extended way, which this program does not read");
  }
  return decoded;
}

SectionHeader DecodeSectionHeader(std::span<const std::byte> table, std::size_t index) {
  // Entry `index` starts at index × 64, so index 3 reads bytes 192 to 255. Name, type, link and
  // info are 32-bit; the other fields are 64-bit.
  const std::size_t at = index * kSectionHeaderSize;
  return {LoadLittleEndian<std::uint32_t>(table, at),
          LoadLittleEndian<std::uint32_t>(table, at + 4),
          LoadLittleEndian<std::uint64_t>(table, at + 8),
          LoadLittleEndian<std::uint64_t>(table, at + 16),
          LoadLittleEndian<std::uint64_t>(table, at + 24),
          LoadLittleEndian<std::uint64_t>(table, at + 32),
          LoadLittleEndian<std::uint32_t>(table, at + 40),
          LoadLittleEndian<std::uint32_t>(table, at + 44),
          LoadLittleEndian<std::uint64_t>(table, at + 48),
          LoadLittleEndian<std::uint64_t>(table, at + 56)};
}

// The section-name table's bytes; every section's name must start inside it and end with a NUL.
std::vector<std::byte> ReadNames(const SectionTable& table, std::uint64_t fileSize,
                                 const ReadRange& read) {
  const std::uint16_t index = table.header.sectionNameIndex;
  // Index 0 means there is no name table, so names stays empty and Find then finds nothing.
  if (index == 0) return {};
  if (index >= table.sections.size()) throw ElfError("damaged: its section-name table is missing");
  const SectionHeader& names = table.sections[index];
  if (names.type == kNoBitsType) throw ElfError("damaged: its section-name table has no bytes");
  CheckInsideFile(names.offset, names.size, fileSize, "its section-name table");
  std::vector<std::byte> bytes = read(names.offset, static_cast<std::size_t>(names.size));
  // lastEnd is one past the last NUL, so any name that starts below it ends with a NUL inside the
  // table. For example, a 12-byte table whose last NUL is at 9 gives 10, and names starting at 0
  // to 9 pass.
  const auto nul = std::find(bytes.rbegin(), bytes.rend(), std::byte{0});
  const auto lastEnd = static_cast<std::size_t>(bytes.rend() - nul);  // 0 when there is no NUL
  for (const SectionHeader& section : table.sections) {
    if (section.name >= lastEnd) {
      throw ElfError("damaged: a section's name lies outside the section-name table");
    }
  }
  return bytes;
}

}  // namespace

bool HasElfMagic(std::span<const std::byte> bytes) {
  return bytes.size() >= std::size(kMagic) &&
         std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin());
}

void CheckInsideFile(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize,
                     std::string_view what) {
  // Comparing size with fileSize - offset, once offset is known not to exceed fileSize, cannot
  // wrap. For example, offset 100 and size 2^64 - 50 in a 200-byte file are refused.
  if (offset > fileSize || size > fileSize - offset) {
    throw ElfError("truncated or damaged: " + std::string(what) + " lies outside the file");
  }
}

SectionTable ReadSectionTable(std::uint64_t fileSize, const ReadRange& read) {
  if (fileSize < kFileHeaderSize) throw ElfError("truncated: shorter than an ELF file header");
  SectionTable table;
  table.header = DecodeFileHeader(read(0, kFileHeaderSize));
  const std::uint64_t tableSize =
      std::uint64_t{table.header.sectionHeaderCount} * kSectionHeaderSize;
  CheckInsideFile(table.header.sectionHeaderOffset, tableSize, fileSize, "its section table");
  const std::vector<std::byte> headers =
      read(table.header.sectionHeaderOffset, static_cast<std::size_t>(tableSize));
  for (std::size_t i = 0; i < table.header.sectionHeaderCount; ++i) {
    table.sections.push_back(DecodeSectionHeader(headers, i));
  }
  // The names are read last, because ReadNames checks every section's name offset against the
  // table.
  table.names = ReadNames(table, fileSize, read);
  return table;
}

std::optional<std::size_t> SectionTable::Find(std::string_view name) const {
  const std::string_view all(reinterpret_cast<const char*>(names.data()), names.size());
  // For a table from ReadSectionTable, each name offset lies inside names and a NUL follows it, so
  // substr and find stay in range. When a name repeats, the lowest index wins.
  for (std::size_t i = 0; i < sections.size() && !names.empty(); ++i) {
    const std::string_view rest = all.substr(sections[i].name);
    if (rest.substr(0, rest.find('\0')) == name) return i;
  }
  return std::nullopt;
}

std::vector<Segment> ReadSegments(std::span<const std::byte> file, const FileHeader& header) {
  const std::uint64_t tableSize = std::uint64_t{header.programHeaderCount} * kProgramHeaderSize;
  // The whole table is checked first, so each entry's loads (p_offset at 8 and p_filesz at 32)
  // stay inside `file`.
  CheckInsideFile(header.programHeaderOffset, tableSize, file.size(), "its program headers");
  std::vector<Segment> segments;
  for (std::size_t i = 0; i < header.programHeaderCount; ++i) {
    const std::size_t at = header.programHeaderOffset + i * kProgramHeaderSize;
    const Segment segment{LoadLittleEndian<std::uint64_t>(file, at + 8),
                          LoadLittleEndian<std::uint64_t>(file, at + 32)};
    CheckInsideFile(segment.offset, segment.fileSize, file.size(), "a segment");
    segments.push_back(segment);
  }
  return segments;
}

// These use the same order and widths as DecodeSectionHeader: 4+4+8·4+4+4+8+8 = 64 bytes.
void AppendSectionHeader(std::vector<std::byte>& bytes, const SectionHeader& section) {
  AppendLittleEndian(bytes, section.name);
  AppendLittleEndian(bytes, section.type);
  AppendLittleEndian(bytes, section.flags);
  AppendLittleEndian(bytes, section.address);
  AppendLittleEndian(bytes, section.offset);
  AppendLittleEndian(bytes, section.size);
  AppendLittleEndian(bytes, section.link);
  AppendLittleEndian(bytes, section.info);
  AppendLittleEndian(bytes, section.alignment);
  AppendLittleEndian(bytes, section.entrySize);
}

// Writes e_shoff and e_shnum at the offsets where DecodeFileHeader reads them; the entry size and
// the name index are left as they were.
void SetSectionTable(std::span<std::byte> file, std::uint64_t offset, std::uint16_t count) {
  StoreLittleEndian(file, 40, offset);
  StoreLittleEndian(file, 60, count);
}

}  // namespace platform::elf
