/*
 * Works out, before any byte is written, how a PE file is to be laid out around a resource tree of
 * `size` bytes, and refuses layouts that would break the program. PlanResourceSection first
 * settles where the kept file ends, dropping a trailing certificate table when allowed. It then
 * rebuilds the section holding the resource tree, adds a section after the last one, or leaves the
 * sections alone when there is no tree and nothing to write. From the sizes it derives how far
 * later bytes shift in the file and in memory. Two checks then refuse any section or data
 * directory that would move although the program refers to it by address.
 */
#include "tools/pakwright/pe_resource_section_plan.h"

#include <algorithm>
#include <string>

#include "tools/pakwright/pe_bytes.h"
#include "tools/pakwright/pe_format.h"
#include "tools/pakwright/resource_set.h"

namespace tools::brand::pe {
namespace {

// Indexed by data directory number to name the offending table in messages; its 16 entries cover
// every directory an Image holds.
constexpr const char* kDirectoryNames[kMaxDataDirectories] = {
    "export table",         "import table",
    "resource table",       "exception table",
    "certificate table",    "base relocation table",
    "debug directory",      "architecture data",
    "global pointer",       "TLS table",
    "load configuration",   "bound import table",
    "import address table", "delay import table",
    "CLR header",           "reserved directory"};

// The certificate table ends the file; without `dropSignature` a signed file is refused.
void PlanCertificate(const Image& image, std::span<const std::byte> file, bool dropSignature,
                     ResourceSectionPlan& plan) {
  // Without a certificate table, the kept bytes run to the end of the file.
  plan.tailEnd = file.size();
  const DataDirectory certificate = image.Directory(kCertificateDirectory);
  // An all-zero entry means the file is unsigned.
  if (certificate.address == 0 && certificate.size == 0) return;
  if (!dropSignature)
    throw BrandError(
        "the executable carries an Authenticode signature, which branding would break; sign "
        "again after branding, or pass --drop-signature");
  // The certificate must start after all section data and run exactly to the end of the file, so
  // cutting the file at its offset removes only the certificate.
  if (certificate.address < image.RawEnd() ||
      std::uint64_t{certificate.address} + certificate.size != file.size())
    throw BrandError("malformed PE file: the certificate table does not end the file");
  // The kept bytes end where the certificate starts.
  plan.tailEnd = certificate.address;
  plan.dropCertificate = true;
}

// The resource section holds the resource tree and nothing else that the program uses, up to
// `end`, the end of its last page.
void CheckResourceSectionAlone(const Image& image, std::size_t index, std::uint64_t end) {
  const Section& section = image.sections[index];
  const auto inside = [&](std::uint32_t rva) { return rva >= section.virtualAddress && rva < end; };
  // The tree must start the section, so the whole section can be replaced by the new tree.
  if (image.Directory(kResourceDirectory).address != section.virtualAddress)
    throw BrandError("the resource tree does not start section " + section.name +
                     "; only a section of resources alone can be rebuilt");
  // The file bytes must come in whole alignment units. For example, 0x800 passes with file
  // alignment 0x200, while 0x7F0 fails.
  if (section.rawSize == 0 || section.rawSize % image.fileAlignment != 0)
    throw BrandError("malformed PE file: section " + section.name +
                     " has a raw size that is not a multiple of the file alignment");
  for (std::size_t i = 0; i < image.directories.size(); ++i) {
    const DataDirectory d = image.directories[i];
    // Any other table whose RVA falls in the section, up to the end of its last page, would be
    // lost when the section is rebuilt.
    if (i != kResourceDirectory && i != kCertificateDirectory && d.size != 0 && inside(d.address))
      throw BrandError(std::string("the ") + kDirectoryNames[i] + " lies in resource section " +
                       section.name + ", which branding rebuilds");
  }
  if (inside(image.entryPoint))
    throw BrandError("the entry point lies in resource section " + section.name);
}

void PlanRebuild(const Image& image, std::size_t index, std::uint32_t size,
                 ResourceSectionPlan& plan) {
  const Section& section = image.sections[index];
  // The rebuilt section keeps its file offset and RVA; only what follows it can move.
  plan.rebuilt = index;
  plan.prefixEnd = plan.sectionPointer = section.rawPointer;
  plan.virtualAddress = section.virtualAddress;
  plan.tailStart = std::uint64_t{section.rawPointer} + section.rawSize;
  // For example, a section at 0x5000 with 0x800 bytes and alignment 0x1000 has an old end of
  // 0x6000. A new size of 0x1234 ends at 0x7000, so sections after it move by 0x1000.
  plan.oldVirtualEnd = AlignUp(section.VirtualEnd(), image.sectionAlignment);
  const std::uint64_t newVirtualEnd =
      AlignUp(std::uint64_t{section.virtualAddress} + size, image.sectionAlignment);
  plan.addressDelta =
      static_cast<std::int64_t>(newVirtualEnd) - static_cast<std::int64_t>(plan.oldVirtualEnd);
  // Checked against the old page end, so anything in the section's last page counts as inside it.
  CheckResourceSectionAlone(image, index, plan.oldVirtualEnd);
}

// A new section after the last one, its header after the last header, where the header area has
// room that nothing else uses.
void PlanAdded(const Image& image, std::span<const std::byte> file, ResourceSectionPlan& plan) {
  // The new header goes right after the last existing one.
  const std::uint64_t header = image.sectionTable + image.sections.size() * kSectionHeaderSize;
  // The slot must lie within the declared headers and the file and be all zero, so writing the
  // header overwrites nothing.
  const bool room = header + kSectionHeaderSize <= image.sizeOfHeaders &&
                    header + kSectionHeaderSize <= file.size() &&
                    std::ranges::all_of(file.subspan(header, kSectionHeaderSize),
                                        [](std::byte b) { return b == std::byte{0}; });
  // No section's file data may start before the end of the new header slot.
  const bool clear = std::ranges::all_of(image.sections, [&](const Section& section) {
    return section.rawSize == 0 || section.rawPointer >= header + kSectionHeaderSize;
  });
  if (!room || !clear)
    throw BrandError("the executable has no resource section and no room in its headers for one");
  // Entry 2 must exist to point at the new section.
  if (image.directories.size() <= kResourceDirectory)
    throw BrandError("the executable's headers have no entry for a resource table");
  // Past every section, and every address the headers point at, in or out of a section.
  std::uint64_t end =
      std::max<std::uint64_t>(image.sizeOfHeaders, image.entryPoint + std::uint64_t{1});
  for (const Section& section : image.sections) end = std::max(end, section.VirtualEnd());
  for (std::size_t i = 0; i < image.directories.size(); ++i) {
    const DataDirectory d = image.directories[i];
    // The certificate entry holds a file offset, not an RVA, so it does not count.
    if (i != kCertificateDirectory && d.size != 0)
      end = std::max(end, std::uint64_t{d.address} + d.size);
  }
  plan.added = true;
  // Nothing is replaced, so the prefix and the tail meet at the end of the existing section data.
  plan.prefixEnd = plan.tailStart = image.RawEnd();
  // The bytes start at the next file-alignment boundary past both section data and headers. For
  // example, a RawEnd of 0x4A10 with alignment 0x200 gives 0x4C00.
  plan.sectionPointer =
      AlignUp(std::max<std::uint64_t>(plan.prefixEnd, image.sizeOfHeaders), image.fileAlignment);
  plan.oldVirtualEnd = AlignUp(end, image.sectionAlignment);
  // Clamped to fit the field. An image already ending at 4 GiB then gets a nonzero-sized section
  // starting at 0xFFFFFFFF, which UpdateHeaders' SizeOfImage check refuses.
  plan.virtualAddress =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(plan.oldVirtualEnd, UINT32_MAX));
}

// Only the base relocations and sections that nothing refers to by address (discardable data,
// such as DWARF) may move in memory.
bool MayMove(const Image& image, const Section& section) {
  // A section counts as holding the relocations only when the relocation directory is not empty.
  const bool relocations = section.Holds(image.Directory(kBaseRelocationDirectory).address) &&
                           image.Directory(kBaseRelocationDirectory).size != 0;
  const bool code = (section.characteristics & (kSectionCode | kSectionExecute)) != 0;
  // Code or executable sections never count as movable, even when they are marked discardable.
  return relocations || ((section.characteristics & kSectionDiscardable) != 0 && !code);
}

void CheckSectionMoves(const Image& image, const ResourceSectionPlan& plan) {
  for (std::size_t i = 0; i < image.sections.size(); ++i) {
    const Section& section = image.sections[i];
    if (plan.rebuilt == i) continue;
    // Sections at or past the old page end shift by addressDelta; the others stay where they are.
    const bool after = section.virtualAddress >= plan.oldVirtualEnd;
    // A section that stays but starts after the rebuilt section's RVA must lie inside that
    // section's last page.
    if (!after && plan.rebuilt && section.virtualAddress > plan.virtualAddress)
      throw BrandError("malformed PE file: section " + section.name +
                       " starts inside the resource section's last page");
    // File order must match memory order: a section after the resource section in memory needs its
    // bytes in the tail, and one before it needs them in the prefix.
    if (section.rawSize != 0 && (after ? section.rawPointer < plan.tailStart
                                       : section.rawPointer + section.rawSize > plan.prefixEnd))
      throw BrandError(
          "section " + section.name +
          " lies on the other side of the resource section in the file than in memory");
    // Moves are refused only when the address really changes; a new tree that fits the old pages
    // moves nothing.
    if (after && plan.addressDelta != 0 && !MayMove(image, section))
      throw BrandError("section " + section.name +
                       " follows the resource section and would move, but the program refers to "
                       "it by address; only relocations and discardable sections can follow it");
  }
}

// Of the tables that move, only the base relocations and the debug directory are updated.
void CheckDirectoryMoves(const Image& image, const ResourceSectionPlan& plan) {
  for (std::size_t i = 0; i < image.directories.size(); ++i) {
    const DataDirectory d = image.directories[i];
    // A directory moves with memory past the old end. The certificate's entry is a file offset,
    // and UpdateHeaders rewrites only the relocation and debug tables.
    const bool moves = plan.addressDelta != 0 && d.size != 0 && d.address >= plan.oldVirtualEnd;
    if (moves && i != kCertificateDirectory && i != kBaseRelocationDirectory &&
        i != kDebugDirectory)
      throw BrandError(std::string("the ") + kDirectoryNames[i] +
                       " follows the resource section and would move with its references");
  }
}

}  // namespace

ResourceSectionPlan PlanResourceSection(const Image& image, std::span<const std::byte> file,
                                        std::uint32_t size, bool dropSignature) {
  ResourceSectionPlan plan;
  PlanCertificate(image, file, dropSignature, plan);
  const DataDirectory resources = image.Directory(kResourceDirectory);
  // A nonzero resource RVA means a tree exists, whatever the new size is.
  if (resources.address != 0) {
    const std::optional<std::size_t> index = image.SectionHolding(resources.address);
    if (!index) throw BrandError("malformed PE file: the resource tree lies outside every section");
    PlanRebuild(image, *index, size, plan);
  } else if (size != 0) {
    PlanAdded(image, file, plan);
  } else {
    // With no tree and nothing to write, the sections stay as they are. An old end of UINT32_MAX
    // puts every section before it, so none counts as moving.
    plan.prefixEnd = plan.sectionPointer = plan.tailStart = image.RawEnd();
    plan.oldVirtualEnd = UINT32_MAX;
  }
  plan.virtualSize = size;
  // The raw size is rounded up to the file alignment; for example, 0x1234 with alignment 0x200
  // gives 0x1400.
  plan.rawSize = static_cast<std::uint32_t>(AlignUp(size, image.fileAlignment));
  // The tail's shift in the file: an old section at 0x4000 with 0x800 bytes gives a tailStart of
  // 0x4800. A new raw size of 0x1400 ends at 0x5400, a shift of 0xC00.
  plan.fileDelta = static_cast<std::int64_t>(plan.sectionPointer + plan.rawSize) -
                   static_cast<std::int64_t>(plan.tailStart);
  CheckSectionMoves(image, plan);
  CheckDirectoryMoves(image, plan);
  // Checked last, once every offset and delta is known.
  if (plan.NewFileSize() > UINT32_MAX)
    throw BrandError("the branded executable would not fit the 4 GiB that a PE file can have");
  return plan;
}

}  // namespace tools::brand::pe
