#pragma once
// Where a rebuilt resource section goes in a PE file, and what moves to make room for it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "tools/pakwright/pe_image.h"

namespace tools::brand::pe {

// The new file is: the old bytes [0, prefixEnd), zeros up to sectionPointer, the new section
// (rawSize bytes), then the old bytes [tailStart, tailEnd). Everything the old file had at or after
// tailStart (the sections that follow the resource section, the symbol table, an overlay) moves by
// fileDelta; the sections at or after oldVirtualEnd in memory move by addressDelta.
struct ResourceSectionPlan {
  std::optional<std::size_t> rebuilt;  // the resource section's index; none: one is added last
  bool added = false;                  // a section header is added (false: no resources at all)
  std::uint64_t prefixEnd = 0;
  std::uint64_t sectionPointer = 0;
  std::uint32_t virtualAddress = 0;
  std::uint32_t virtualSize = 0;
  std::uint32_t rawSize = 0;
  std::uint64_t tailStart = 0;
  std::uint64_t tailEnd = 0;
  std::int64_t fileDelta = 0;
  std::uint64_t oldVirtualEnd = 0;
  std::int64_t addressDelta = 0;
  bool dropCertificate = false;

  std::uint64_t NewFileSize() const { return sectionPointer + rawSize + (tailEnd - tailStart); }
  // Where an old file offset or RVA lies in the new file.
  std::uint64_t NewOffset(std::uint64_t offset) const {
    return offset >= tailStart ? offset + fileDelta : offset;
  }
  std::uint64_t NewAddress(std::uint64_t rva) const {
    return rva >= oldVirtualEnd ? rva + addressDelta : rva;
  }
};

// Plans a resource section of `size` bytes in place of the file's own, or as a new last section
// (none when `size` is 0: nothing to add). Throws BrandError when the file cannot take it: a signed
// file without `dropSignature`, a resource section shared with other data, sections after it that
// code refers to by address and that would move, no room for one more section header, or sizes
// beyond 4 GiB.
ResourceSectionPlan PlanResourceSection(const Image& image, std::span<const std::byte> file,
                                        std::uint32_t size, bool dropSignature);

}  // namespace tools::brand::pe
