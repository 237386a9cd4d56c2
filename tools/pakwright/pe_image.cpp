/*
 * Parses and checks the headers of a 64-bit x86-64 PE file into an Image. ReadImage runs four
 * steps in order, each using the offsets stored by the step before. The MZ and COFF headers locate
 * the optional header, whose declared size places the section table. Each section is then
 * bounds-checked, and a last pass makes sure no two sections share file bytes or addresses. Any
 * inconsistency throws BrandError, so later code can index the file by these offsets.
 */
#include "tools/pakwright/pe_image.h"

#include <algorithm>

#include "tools/pakwright/pe_bytes.h"
#include "tools/pakwright/pe_format.h"
#include "tools/pakwright/resource_set.h"

namespace tools::brand::pe {
namespace {

constexpr std::size_t kOptionalFixedSize = kDataDirectories;  // up to NumberOfRvaAndSizes
constexpr std::uint32_t kMaxFileAlignment = 0x10000;          // the format's limit

bool IsPowerOfTwo(std::uint32_t value) {
  return value != 0 && (value & (value - 1)) == 0;
}

// Reads the COFF header; the optional header's offset and size in `image`.
void ReadCoffHeader(std::span<const std::byte> file, Image& image) {
  // The MZ header must be whole before its pointer at 0x3C is read.
  if (file.size() < kMzHeaderSize || file[0] != std::byte{'M'} || file[1] != std::byte{'Z'})
    throw BrandError("not a Windows executable: it does not start with an MZ header");
  // Held in 64 bits, so the sum below cannot wrap for a pointer near 0xFFFFFFFF.
  const std::uint64_t signature = Read32(file, kPeHeaderPointer);
  if (signature + kSignatureSize + kCoffHeaderSize > file.size())
    throw BrandError("truncated PE file: the PE header lies beyond the end of the file");
  if (Read32(file, signature) != kPeSignature)
    throw BrandError("not a Windows executable: the MZ header points at no PE signature");
  image.coffHeader = signature + kSignatureSize;
  const std::uint16_t machine = Read16(file, image.coffHeader + kMachine);
  if (machine != kMachineAmd64)
    throw BrandError("not an x86-64 executable: its machine type is " + Hex(machine));
  image.symbolTable = Read32(file, image.coffHeader + kPointerToSymbolTable);
  image.optionalHeader = image.coffHeader + kCoffHeaderSize;
  const std::size_t optionalSize = Read16(file, image.coffHeader + kSizeOfOptionalHeader);
  // At least 2 bytes are needed to read the magic. The full PE32+ length is checked once the magic
  // is known.
  if (optionalSize < 2 || image.optionalHeader + optionalSize > file.size())
    throw BrandError("truncated PE file: the optional header runs past the end of the file");
  // The section table follows the optional header's declared size, not its standard one.
  image.sectionTable = image.optionalHeader + optionalSize;
}

// Reads the PE32+ optional header's alignments, sizes and data directories.
void ReadOptionalHeader(std::span<const std::byte> file, Image& image) {
  // Field offsets below are relative to this span, which has the size the COFF header declares.
  const std::span<const std::byte> header =
      file.subspan(image.optionalHeader, image.sectionTable - image.optionalHeader);
  const std::uint16_t magic = Read16(header, kMagic);
  if (magic == kMagicPe32)
    throw BrandError("a 32-bit (PE32) executable: only 64-bit PE32+ files can be branded");
  if (magic != kMagicPe32Plus)
    throw BrandError("malformed PE file: unknown optional header magic " + Hex(magic));
  // Checked before reading the fields up to NumberOfRvaAndSizes at 108.
  if (header.size() < kOptionalFixedSize)
    throw BrandError("malformed PE file: the optional header is too short for PE32+");
  image.entryPoint = Read32(header, kAddressOfEntryPoint);
  image.sectionAlignment = Read32(header, kSectionAlignment);
  image.fileAlignment = Read32(header, kFileAlignment);
  image.sizeOfHeaders = Read32(header, kSizeOfHeaders);
  image.checksum = Read32(header, kCheckSum);
  // Later planning treats SizeOfHeaders as the end of the header area, so it must lie within the
  // file.
  if (image.sizeOfHeaders > file.size())
    throw BrandError("truncated PE file: its headers should take " + Hex(image.sizeOfHeaders) +
                     " bytes, more than the file has");
  // AlignUp needs powers of two. For example, file alignment 0x200 with section alignment 0x1000
  // passes, but 0x300, or a section alignment below the file alignment, fails.
  if (!IsPowerOfTwo(image.fileAlignment) || !IsPowerOfTwo(image.sectionAlignment) ||
      image.sectionAlignment < image.fileAlignment || image.fileAlignment > kMaxFileAlignment)
    throw BrandError("malformed PE file: section alignment " + Hex(image.sectionAlignment) +
                     " and file alignment " + Hex(image.fileAlignment) + " are not usable");
  // A header declaring more than 16 directories is read as 16, which keeps each index within the
  // table of directory names used in messages.
  const std::size_t count =
      std::min<std::size_t>(Read32(header, kNumberOfRvaAndSizes), kMaxDataDirectories);
  if (kDataDirectories + count * kDataDirectorySize > header.size())
    throw BrandError("malformed PE file: the data directories run past the optional header");
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kDataDirectories + i * kDataDirectorySize;
    image.directories.push_back({Read32(header, at), Read32(header, at + 4)});
  }
}

Section ReadSectionHeader(std::span<const std::byte> header) {
  Section section;
  // A name using all 8 bytes has no terminating zero, so the loop also stops at 8.
  for (std::size_t i = 0; i < 8 && header[i] != std::byte{0}; ++i)
    section.name.push_back(static_cast<char>(header[i]));
  section.virtualSize = Read32(header, kSectionVirtualSize);
  section.virtualAddress = Read32(header, kSectionVirtualAddress);
  section.rawSize = Read32(header, kSectionRawSize);
  section.rawPointer = Read32(header, kSectionRawPointer);
  section.characteristics = Read32(header, kSectionCharacteristics);
  return section;
}

void ReadSectionTable(std::span<const std::byte> file, Image& image) {
  const std::size_t count = Read16(file, image.coffHeader + kNumberOfSections);
  // In 64 bits, so up to 0xFFFF headers of 40 bytes each cannot wrap.
  const std::uint64_t end = image.sectionTable + std::uint64_t{count} * kSectionHeaderSize;
  if (end > file.size())
    throw BrandError("truncated PE file: the section table runs past the end of the file");
  for (std::size_t i = 0; i < count; ++i) {
    const Section section = ReadSectionHeader(
        file.subspan(image.sectionTable + i * kSectionHeaderSize, kSectionHeaderSize));
    // A section without file bytes, such as uninitialized data, has its raw pointer left
    // unchecked.
    if (section.rawSize != 0 && std::uint64_t{section.rawPointer} + section.rawSize > file.size())
      throw BrandError("truncated PE file: section " + section.name +
                       " runs past the end of the file");
    // Raw bytes must start after the whole section table.
    if (section.rawSize != 0 && section.rawPointer < end)
      throw BrandError("malformed PE file: section " + section.name + " overlaps the headers");
    // VirtualEnd is 64-bit, so a section running past 4 GiB is caught here instead of wrapping.
    if (section.VirtualEnd() > UINT32_MAX)
      throw BrandError("malformed PE file: section " + section.name + " ends beyond 4 GiB");
    image.sections.push_back(section);
  }
}

// Sections may neither share file bytes nor addresses.
void CheckSectionsApart(const Image& image) {
  // Sorting by start lets each section be compared only with its neighbour. For example, A at
  // 0x400 with 0x200 bytes ends at 0x600, past a section B starting at 0x500, so the two overlap.
  std::vector<const Section*> byFile;
  std::vector<const Section*> byAddress;
  for (const Section& section : image.sections) {
    // Sections without file bytes take up no file space and cannot overlap there.
    if (section.rawSize != 0) byFile.push_back(&section);
    byAddress.push_back(&section);
  }
  std::ranges::sort(byFile, {}, &Section::rawPointer);
  std::ranges::sort(byAddress, {}, &Section::virtualAddress);
  for (std::size_t i = 1; i < byFile.size(); ++i) {
    if (std::uint64_t{byFile[i - 1]->rawPointer} + byFile[i - 1]->rawSize > byFile[i]->rawPointer)
      throw BrandError("malformed PE file: sections " + byFile[i - 1]->name + " and " +
                       byFile[i]->name + " overlap in the file");
  }
  for (std::size_t i = 1; i < byAddress.size(); ++i) {
    if (byAddress[i - 1]->VirtualEnd() > byAddress[i]->virtualAddress)
      throw BrandError("malformed PE file: sections " + byAddress[i - 1]->name + " and " +
                       byAddress[i]->name + " overlap in memory");
  }
}

}  // namespace

// Returns the first section whose range holds the RVA; after CheckSectionsApart, at most one can.
std::optional<std::size_t> Image::SectionHolding(std::uint32_t rva) const {
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].Holds(rva)) return i;
  }
  return std::nullopt;
}

std::uint64_t Image::RawEnd() const {
  // Starts at the end of the section table, so a file without raw section data ends after its
  // headers.
  std::uint64_t end = sectionTable + sections.size() * kSectionHeaderSize;
  for (const Section& section : sections) {
    if (section.rawSize != 0)
      end = std::max(end, std::uint64_t{section.rawPointer} + section.rawSize);
  }
  return end;
}

Image ReadImage(std::span<const std::byte> file) {
  Image image;
  ReadCoffHeader(file, image);
  ReadOptionalHeader(file, image);
  ReadSectionTable(file, image);
  // Runs last because it needs the complete section list.
  CheckSectionsApart(image);
  return image;
}

}  // namespace tools::brand::pe
