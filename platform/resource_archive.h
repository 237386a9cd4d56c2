#pragma once
// The resource archive: every resource of one POSIX executable, as its resource section holds them
// (posix_resources.cpp reads it; the build's embed-resources and pakwright write it).
//
// Little-endian throughout:
//   header   "LKRA", u16 version (1), u16 0, u32 count of resources, u32 size of the whole archive
//   table    one 16-byte entry per resource: u16 type, u16 name length in UTF-16 units (0 for an
//            integer id), u32 the id or the name's offset, u32 data offset, u32 data size
//   names    UTF-16 units, not terminated
//   data     each resource's bytes at an offset that is a multiple of 16, so that a section placed
//            at such an offset hands out aligned bytes
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace platform {

inline constexpr std::size_t kArchiveAlignment = 16;

// An integer id or a non-empty name of at most 65535 UTF-16 units.
using ArchiveKey = std::variant<std::uint16_t, std::u16string>;

struct ArchivedResource {
  std::uint16_t type = 0;
  ArchiveKey name;
  std::span<const std::byte> data;  // the archive's own bytes after decoding
};

// An archive that cannot be read, or resources that cannot be written as one; the message is one
// line saying why.
class ResourceArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The archive of `resources` in their order. Throws ResourceArchiveError for an empty or too long
// name, for a type and key given twice (names compared ignoring ASCII case) and for resources that
// come to 4 GiB or more.
std::vector<std::byte> EncodeResourceArchive(std::span<const ArchivedResource> resources);

// The resources of `archive`, their data pointing into it. Throws ResourceArchiveError when the
// archive is damaged: any header field, offset or size that does not fit; nothing outside
// `archive` is ever read.
std::vector<ArchivedResource> DecodeResourceArchive(std::span<const std::byte> archive);

}  // namespace platform
