#pragma once
// Brings the headers of a PE file in line with its rebuilt resource section.
#include <cstddef>
#include <span>

#include "tools/pakwright/pe_image.h"
#include "tools/pakwright/pe_resource_section_plan.h"

namespace tools::brand::pe {

// `out` is the new file laid out by `plan`, its headers still those of `image`. Updates the section
// headers (the resource section's sizes, the moved sections' addresses and file offsets, a new
// header when one is added), NumberOfSections, the symbol table's offset, SizeOfImage,
// SizeOfInitializedData, the data directories that moved (resources, base relocations, debug,
// with the debug entries' own pointers), the certificate table when it was dropped, and the
// checksum when the file had one. Throws BrandError when the image would pass 4 GiB or the debug
// directory lies outside its section.
void UpdateHeaders(std::span<std::byte> out, const Image& image, const ResourceSectionPlan& plan);

}  // namespace tools::brand::pe
