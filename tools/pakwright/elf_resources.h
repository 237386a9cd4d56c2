#pragma once
// The resources of a Linux launcher: the resource section of its ELF file (platform/elf_headers.h
// holding a platform/resource_archive.h archive), read and replaced without a linker.
#include <cstddef>
#include <span>
#include <vector>

#include "tools/pakwright/resource_set.h"

namespace tools::brand {

// True when `file` starts with the ELF mark (of any kind of ELF file).
bool LooksLikeElf(std::span<const std::byte> file);

// The resources of an ELF file; an empty set when it has no resource section (a program that is
// not one of the kit's). Names read back as stored, types and names as integers where they were.
// Throws BrandError for a file that is not a 64-bit little-endian x86-64 ELF file, is truncated or
// malformed, or whose resource section is damaged.
ResourceSet ReadElfResources(std::span<const std::byte> file);

// `file` with `resources` as its resource section (names stored as given; the running launcher
// compares them ignoring ASCII case). The section, the section-name table (given the section's
// name when it lacks it) and the section table go after every other section and segment, in that
// order, replacing whatever followed those; everything before stays byte for byte, so the program
// runs as before. Written again, the file keeps its size. Throws BrandError as ReadElfResources
// does, for a file without a section-name table or with a loaded resource section, and for
// resources the archive cannot hold (a type that is not an integer, a name given twice, 4 GiB).
std::vector<std::byte> WriteElfResources(std::span<const std::byte> file,
                                         const ResourceSet& resources);

}  // namespace tools::brand
