#pragma once
// The resources of a Windows executable (PE32+, x86-64): read them, and write a new file with its
// resource section rebuilt. The executables pakwright brands are MinGW-w64 builds of this kit.
#include <cstddef>
#include <span>
#include <vector>

#include "tools/pakwright/resource_set.h"

namespace tools::brand {

// True when the file starts like a PE file (an MZ header pointing at a PE signature); a cheap test
// to pick the reader, not a check of the file.
bool LooksLikePe(std::span<const std::byte> file);

// Every resource of the file (type, name, language, code page and bytes), in the order of its
// resource tree; an empty set when it has no resource table. Throws BrandError, one line, for a
// truncated or malformed file, one that is not PE32+ x86-64, or a resource tree that leaves its
// section, loops or is deeper than three levels.
ResourceSet ReadPeResources(std::span<const std::byte> file);

// The file with its resource section rebuilt from `resources` and its headers updated to match
// (section sizes, sections after it moved, SizeOfImage, the data directories, the checksum when
// it had one). Bytes after the last section (an overlay, the symbol table) are kept after the new
// last section. A file signed with Authenticode is refused unless `dropSignature`, which removes
// the certificate table. Throws BrandError when the file cannot be rewritten so.
std::vector<std::byte> WritePeResources(std::span<const std::byte> file,
                                        const ResourceSet& resources, bool dropSignature);

}  // namespace tools::brand
