/*
 * Finds the resource section of an ELF file and maps the pages that hold it, read-only.
 * LocateSection reads the headers through ReadExactly, and the constructor turns the section's
 * range into a page-aligned mapping, with Bytes pointing at the section's first byte inside it.
 * Any failure leaves the object empty instead of throwing: open, fstat, a damaged header or mmap.
 * The descriptor is closed at once, the mapping stays valid after that, and the destructor unmaps
 * it.
 */
#include "platform/posix_resource_section.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/elf_headers.h"

namespace platform {
namespace {

struct FileRange {
  std::uint64_t offset;
  std::uint64_t size;
};

// Loops because pread may return fewer bytes than asked. A zero return means the end of the file
// came before the range was filled, so it counts as an error like a negative one.
std::vector<std::byte> ReadExactly(int descriptor, std::uint64_t offset, std::size_t size) {
  std::vector<std::byte> bytes(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got =
        pread(descriptor, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw elf::ElfError("the file cannot be read");
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::optional<FileRange> LocateSection(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return std::nullopt;
  const auto fileSize = static_cast<std::uint64_t>(status.st_size);
  const elf::SectionTable table =
      elf::ReadSectionTable(fileSize, [descriptor](std::uint64_t offset, std::size_t size) {
        return ReadExactly(descriptor, offset, size);
      });
  const auto index = table.Find(elf::kResourceSectionName);
  // A section of the no-bits type takes no room in the file, so its offset and size name no bytes
  // to map.
  if (!index || table.sections[*index].type == elf::kNoBitsType) return std::nullopt;
  const elf::SectionHeader& section = table.sections[*index];
  elf::CheckInsideFile(section.offset, section.size, fileSize, "the resource section");
  return FileRange{section.offset, section.size};
}

}  // namespace

MappedResourceSection::MappedResourceSection(const char* path) {
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return;
  std::optional<FileRange> section;
  try {
    section = LocateSection(descriptor);
  } catch (const std::exception&) {
    // A damaged file has no resources, as one without the section.
  }
  if (section && section->size != 0) {
    // mmap takes whole pages: the mapping starts at the page that holds the section's start.
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages and a section at offset 10000, start is 8192 and length is 1808 plus
    // the section size; the bytes begin 1808 into the mapping.
    const std::uint64_t start = section->offset / page * page;
    const auto length = static_cast<std::size_t>(section->offset - start + section->size);
    void* mapping =
        mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, static_cast<off_t>(start));
    if (mapping != MAP_FAILED) {
      mapping_ = mapping;
      mappingLength_ = length;
      bytes_ = {static_cast<const std::byte*>(mapping) + (section->offset - start),
                static_cast<std::size_t>(section->size)};
    }
  }
  close(descriptor);
}

MappedResourceSection::~MappedResourceSection() {
  if (mapping_ != nullptr) munmap(mapping_, mappingLength_);
}

}  // namespace platform
