#pragma once
// The resource section of a Linux executable file (platform/elf_headers.h), mapped read-only: how
// a POSIX program reaches the resources built into it.
#include <cstddef>
#include <span>

namespace platform {

class MappedResourceSection {
 public:
  // Maps the resource section of the file at `path`. Empty when the file cannot be read, is not
  // an ELF file of the kit's kind, or has no such section; it says nothing of why, since the
  // callers report the resource they then miss.
  explicit MappedResourceSection(const char* path);
  ~MappedResourceSection();
  MappedResourceSection(const MappedResourceSection&) = delete;
  MappedResourceSection& operator=(const MappedResourceSection&) = delete;

  std::span<const std::byte> Bytes() const { return bytes_; }

 private:
  void* mapping_ = nullptr;
  std::size_t mappingLength_ = 0;
  std::span<const std::byte> bytes_;
};

}  // namespace platform
