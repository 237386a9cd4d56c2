/*
 * Rewrites the headers of a PE file whose bytes are already laid out anew around a rebuilt or
 * added resource section. NewSections derives the new section list from the old image and the
 * plan. WriteSectionTable, UpdateSizes and UpdateDirectories then write that list, the image sizes
 * and the moved data directories into `out`. The checksum comes last because it covers every byte
 * written before it. Old values come from `image`, but the debug entries are read from `out`, at
 * the offsets the plan maps them to.
 */
#include "tools/pakwright/pe_header_update.h"

#include <algorithm>
#include <vector>

#include "tools/pakwright/pe_bytes.h"
#include "tools/pakwright/pe_checksum.h"
#include "tools/pakwright/pe_format.h"
#include "tools/pakwright/resource_set.h"

namespace tools::brand::pe {
namespace {

std::vector<Section> NewSections(const Image& image, const ResourceSectionPlan& plan) {
  std::vector<Section> sections = image.sections;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    Section& s = sections[i];
    // The rebuilt resource section keeps its RVA and file offset and takes only the plan's new
    // sizes.
    if (plan.rebuilt == i) {
      s.virtualSize = plan.virtualSize;
      s.rawSize = plan.rawSize;
      continue;
    }
    // Every other section's address and offset go through the plan's mapping. A section without
    // file bytes keeps its raw pointer unchanged, even when that pointer is 0.
    s.virtualAddress = static_cast<std::uint32_t>(plan.NewAddress(s.virtualAddress));
    if (s.rawSize != 0) s.rawPointer = static_cast<std::uint32_t>(plan.NewOffset(s.rawPointer));
  }
  // The added section goes last, matching the zeroed header slot that PlanAdded found, and is
  // marked as readable initialized data.
  if (plan.added) {
    sections.push_back({".rsrc", plan.virtualSize, plan.virtualAddress, plan.rawSize,
                        static_cast<std::uint32_t>(plan.sectionPointer),
                        kSectionInitializedData | kSectionRead});
  }
  return sections;
}

void WriteSectionTable(std::span<std::byte> out, const Image& image,
                       const std::vector<Section>& sections) {
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::span<std::byte> header =
        out.subspan(image.sectionTable + i * kSectionHeaderSize, kSectionHeaderSize);
    // Only a new header gets a name and flags. Its slot was all zero, so the name bytes past
    // ".rsrc" stay 0; existing headers change just the four fields below.
    if (i >= image.sections.size()) {
      std::ranges::copy(std::span(sections[i].name), reinterpret_cast<char*>(header.data()));
      Write32(header, kSectionCharacteristics, sections[i].characteristics);
    }
    Write32(header, kSectionVirtualSize, sections[i].virtualSize);
    Write32(header, kSectionVirtualAddress, sections[i].virtualAddress);
    Write32(header, kSectionRawSize, sections[i].rawSize);
    Write32(header, kSectionRawPointer, sections[i].rawPointer);
  }
  // The count grows only when a section was added.
  Write16(out, image.coffHeader + kNumberOfSections, static_cast<std::uint16_t>(sections.size()));
}

void UpdateSizes(std::span<std::byte> out, const Image& image, const ResourceSectionPlan& plan,
                 const std::vector<Section>& sections) {
  // SizeOfImage is the highest section end, and at least the headers, rounded up to the section
  // alignment. For example, a last section ending at 0x7234 with alignment 0x1000 gives 0x8000.
  std::uint64_t imageEnd = image.sizeOfHeaders;
  for (const Section& s : sections) imageEnd = std::max(imageEnd, s.VirtualEnd());
  imageEnd = AlignUp(imageEnd, image.sectionAlignment);
  if (imageEnd > UINT32_MAX)
    throw BrandError("the branded executable would not fit the 4 GiB that a PE image can have");
  const std::size_t optional = image.optionalHeader;
  Write32(out, optional + kSizeOfImage, static_cast<std::uint32_t>(imageEnd));
  // SizeOfInitializedData changes by the new raw size minus the old one. For example, a field of
  // 0x20000 with 0x800 replaced by 0x1400 becomes 0x20C00. The clamp keeps the result within 32
  // bits.
  const std::int64_t oldRaw = plan.rebuilt ? image.sections[*plan.rebuilt].rawSize : 0;
  const std::int64_t initialized =
      std::int64_t{Read32(out, optional + kSizeOfInitializedData)} + plan.rawSize - oldRaw;
  Write32(out, optional + kSizeOfInitializedData,
          static_cast<std::uint32_t>(std::clamp<std::int64_t>(initialized, 0, UINT32_MAX)));
  // A stripped file has symbol table offset 0, which stays 0 rather than being mapped.
  if (image.symbolTable != 0)
    Write32(out, image.coffHeader + kPointerToSymbolTable,
            static_cast<std::uint32_t>(plan.NewOffset(image.symbolTable)));
}

// The debug directory's entries point at their data by RVA and by file offset.
void UpdateDebugEntries(std::span<std::byte> out, const Image& image,
                        const ResourceSectionPlan& plan) {
  const DataDirectory debug = image.Directory(kDebugDirectory);
  if (debug.size == 0) return;
  // The entries can be found in the file only through the section that holds the directory.
  const std::optional<std::size_t> index = image.SectionHolding(debug.address);
  const Section* section = index ? &image.sections[*index] : nullptr;
  // The directory must lie inside the section's raw bytes, since its entries are read from the
  // file.
  if (!section ||
      std::uint64_t{debug.address - section->virtualAddress} + debug.size > section->rawSize)
    throw BrandError("malformed PE file: the debug directory lies outside its section's bytes");
  const std::uint64_t at = plan.NewOffset(std::uint64_t{section->rawPointer} +
                                          (debug.address - section->virtualAddress));
  // Only whole 28-byte entries are visited; a trailing partial entry is left as it is.
  for (std::size_t entry = 0; entry + kDebugEntrySize <= debug.size; entry += kDebugEntrySize) {
    const std::size_t address = at + entry + kDebugAddressOfRawData;
    const std::size_t pointer = at + entry + kDebugPointerToRawData;
    // A zero RVA or offset means the entry has no data there, so it stays 0 rather than being
    // mapped.
    if (const std::uint32_t rva = Read32(out, address); rva != 0)
      Write32(out, address, static_cast<std::uint32_t>(plan.NewAddress(rva)));
    if (const std::uint32_t offset = Read32(out, pointer); offset != 0)
      Write32(out, pointer, static_cast<std::uint32_t>(plan.NewOffset(offset)));
  }
}

void UpdateDirectories(std::span<std::byte> out, const Image& image,
                       const ResourceSectionPlan& plan) {
  const std::size_t first = image.optionalHeader + kDataDirectories;
  for (std::size_t i = 0; i < image.directories.size(); ++i) {
    const std::size_t at = first + i * kDataDirectorySize;
    const DataDirectory d = image.directories[i];
    // Any nonzero resource size sets this entry, which also fills it in for an added section.
    if (i == kResourceDirectory && plan.virtualSize != 0) {
      Write32(out, at, plan.virtualAddress);
      Write32(out, at + 4, plan.virtualSize);
    } else if (i == kCertificateDirectory && plan.dropCertificate) {
      Write32(out, at, 0);
      Write32(out, at + 4, 0);
    } else if (i != kCertificateDirectory && d.size != 0) {
      Write32(out, at, static_cast<std::uint32_t>(plan.NewAddress(d.address)));
    }
  }
  UpdateDebugEntries(out, image, plan);
}

}  // namespace

void UpdateHeaders(std::span<std::byte> out, const Image& image, const ResourceSectionPlan& plan) {
  const std::vector<Section> sections = NewSections(image, plan);
  WriteSectionTable(out, image, sections);
  UpdateSizes(out, image, plan, sections);
  UpdateDirectories(out, image, plan);
  // A file that the linker gave a checksum gets the new one; a file without keeps 0, which the
  // loader takes as "not checked" for programs, so a rewrite changes no more than it must.
  if (image.checksum != 0) {
    const std::size_t field = image.optionalHeader + kCheckSum;
    // PeChecksum reads this field as zero, so the stale value still in it does not affect the new
    // sum.
    Write32(out, field, PeChecksum(out, field));
  }
}

}  // namespace tools::brand::pe
