#pragma once
// The headers of a PE32+ executable, read and checked: what pakwright needs to find the resource
// section and to rebuild the file around a new one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools::brand::pe {

struct Section {
  std::string name;  // as stored: at most 8 characters, "/N" for a long name in the string table
  std::uint32_t virtualSize = 0;
  std::uint32_t virtualAddress = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawPointer = 0;
  std::uint32_t characteristics = 0;

  // The size it takes in memory (a section without a virtual size takes its raw size).
  std::uint32_t VirtualExtent() const { return virtualSize != 0 ? virtualSize : rawSize; }
  std::uint64_t VirtualEnd() const { return std::uint64_t{virtualAddress} + VirtualExtent(); }
  bool Holds(std::uint32_t rva) const { return rva >= virtualAddress && rva < VirtualEnd(); }
};

struct DataDirectory {
  std::uint32_t address = 0;  // an RVA; a file offset for the certificate table
  std::uint32_t size = 0;
};

struct Image {
  std::size_t coffHeader = 0;      // file offsets of the COFF header, the optional header and
  std::size_t optionalHeader = 0;  // the section table
  std::size_t sectionTable = 0;
  std::uint32_t sectionAlignment = 0;
  std::uint32_t fileAlignment = 0;
  std::uint32_t sizeOfHeaders = 0;
  std::uint32_t entryPoint = 0;
  std::uint32_t checksum = 0;
  std::uint32_t symbolTable = 0;           // file offset of the COFF symbol table, 0 when stripped
  std::vector<DataDirectory> directories;  // as many as the header declares, at most 16
  std::vector<Section> sections;           // in table order

  DataDirectory Directory(std::size_t index) const {
    return index < directories.size() ? directories[index] : DataDirectory{};
  }
  // The index of the section that holds `rva`, if any.
  std::optional<std::size_t> SectionHolding(std::uint32_t rva) const;
  // Where the section data ends in the file: the end of the last section's raw bytes, or of the
  // headers when no section has any.
  std::uint64_t RawEnd() const;
};

// Reads and checks the headers of a PE32+ x86-64 file; throws BrandError with one line naming
// what is wrong (truncated, not PE32+, a section beyond the file, sections that overlap).
Image ReadImage(std::span<const std::byte> file);

}  // namespace tools::brand::pe
