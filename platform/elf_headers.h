#pragma once
// The headers of a 64-bit little-endian x86-64 ELF file, the only kind of Linux program the kit
// builds: what the running program needs to find its resource section, and what pakwright needs
// to move that section to the end of a launcher.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace platform::elf {

// The section that holds the resource archive (platform/resource_archive.h). It is not loaded:
// nothing maps it at start, so it can be replaced without moving anything that is.
inline constexpr std::string_view kResourceSectionName = ".launcher_res";

inline constexpr std::size_t kFileHeaderSize = 64;
inline constexpr std::size_t kSectionHeaderSize = 64;
inline constexpr std::size_t kProgramHeaderSize = 56;
inline constexpr std::uint32_t kProgBitsType = 1;  // SHT_PROGBITS: bytes in the file
inline constexpr std::uint32_t kNoBitsType = 8;    // SHT_NOBITS: none (.bss)
inline constexpr std::uint64_t kAllocFlag = 2;     // SHF_ALLOC: mapped at start

// A file that is not an ELF file of that kind, or whose headers do not fit it; one line saying why.
class ElfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FileHeader {
  std::uint64_t programHeaderOffset = 0;
  std::uint16_t programHeaderCount = 0;
  std::uint64_t sectionHeaderOffset = 0;
  std::uint16_t sectionHeaderCount = 0;
  std::uint16_t sectionNameIndex = 0;  // of the section-name table; 0 when there is none
};

struct SectionHeader {
  std::uint32_t name = 0;  // offset in the section-name table
  std::uint32_t type = 0;
  std::uint64_t flags = 0;
  std::uint64_t address = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint32_t link = 0;
  std::uint32_t info = 0;
  std::uint64_t alignment = 0;
  std::uint64_t entrySize = 0;
};

// The part of the file that one program header loads or describes.
struct Segment {
  std::uint64_t offset = 0;
  std::uint64_t fileSize = 0;
};

// Bytes of the file at `offset`, `size` of them, from whoever holds it (a descriptor, bytes in
// memory); only ever asked for ranges inside the file.
using ReadRange = std::function<std::vector<std::byte>(std::uint64_t offset, std::size_t size)>;

struct SectionTable {
  FileHeader header;
  std::vector<SectionHeader> sections;
  std::vector<std::byte> names;  // the section-name table; empty when the file has none

  // The index of the section called `name`; nothing when there is none.
  std::optional<std::size_t> Find(std::string_view name) const;
};

// True when `bytes` start with the ELF mark, whatever the kind of ELF file.
bool HasElfMagic(std::span<const std::byte> bytes);

// The file header, section headers and section-name table of a file of `fileSize` bytes. Throws
// ElfError for a file that is not a 64-bit little-endian x86-64 ELF file, or whose section table,
// name table or section names lie outside the file or the name table.
SectionTable ReadSectionTable(std::uint64_t fileSize, const ReadRange& read);

// The program headers of `file`. Throws ElfError when they, or a segment, lie outside it.
std::vector<Segment> ReadSegments(std::span<const std::byte> file, const FileHeader& header);

// Throws ElfError ("`what` lies outside the file") unless the range lies inside the file.
void CheckInsideFile(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize,
                     std::string_view what);

// Appends the 64 bytes of a section header.
void AppendSectionHeader(std::vector<std::byte>& bytes, const SectionHeader& section);
// Points the file header at a section table of `count` headers at `offset`.
void SetSectionTable(std::span<std::byte> file, std::uint64_t offset, std::uint16_t count);

}  // namespace platform::elf
