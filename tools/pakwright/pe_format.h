#pragma once
// Offsets and flags of the PE/COFF format that pakwright reads and writes (PE32+ only).
#include <cstddef>
#include <cstdint>

namespace tools::brand::pe {

// The MZ header (at least this long) and its pointer to the "PE\0\0" signature; the COFF header
// follows the signature.
inline constexpr std::size_t kMzHeaderSize = 0x40;
inline constexpr std::size_t kPeHeaderPointer = 0x3C;
inline constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
inline constexpr std::size_t kSignatureSize = 4;
inline constexpr std::size_t kCoffHeaderSize = 20;

// Fields of the COFF header, from its start.
inline constexpr std::size_t kMachine = 0;
inline constexpr std::size_t kNumberOfSections = 2;
inline constexpr std::size_t kPointerToSymbolTable = 8;
inline constexpr std::size_t kSizeOfOptionalHeader = 16;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;

// Fields of the PE32+ optional header, from its start.
inline constexpr std::size_t kMagic = 0;
inline constexpr std::size_t kSizeOfInitializedData = 8;
inline constexpr std::size_t kAddressOfEntryPoint = 16;
inline constexpr std::size_t kSectionAlignment = 32;
inline constexpr std::size_t kFileAlignment = 36;
inline constexpr std::size_t kSizeOfImage = 56;
inline constexpr std::size_t kSizeOfHeaders = 60;
inline constexpr std::size_t kCheckSum = 64;
inline constexpr std::size_t kNumberOfRvaAndSizes = 108;
inline constexpr std::size_t kDataDirectories = 112;
inline constexpr std::uint16_t kMagicPe32 = 0x10B;
inline constexpr std::uint16_t kMagicPe32Plus = 0x20B;

// The data directories: an RVA and a size each, except the certificate table's file offset.
inline constexpr std::size_t kDataDirectorySize = 8;
inline constexpr std::size_t kMaxDataDirectories = 16;
inline constexpr std::size_t kResourceDirectory = 2;
inline constexpr std::size_t kCertificateDirectory = 4;
inline constexpr std::size_t kBaseRelocationDirectory = 5;
inline constexpr std::size_t kDebugDirectory = 6;

// A section header and its fields.
inline constexpr std::size_t kSectionHeaderSize = 40;
inline constexpr std::size_t kSectionVirtualSize = 8;
inline constexpr std::size_t kSectionVirtualAddress = 12;
inline constexpr std::size_t kSectionRawSize = 16;
inline constexpr std::size_t kSectionRawPointer = 20;
inline constexpr std::size_t kSectionCharacteristics = 36;
inline constexpr std::uint32_t kSectionCode = 0x00000020;
inline constexpr std::uint32_t kSectionInitializedData = 0x00000040;
inline constexpr std::uint32_t kSectionDiscardable = 0x02000000;
inline constexpr std::uint32_t kSectionExecute = 0x20000000;
inline constexpr std::uint32_t kSectionRead = 0x40000000;

// A debug directory entry: its data's RVA and file offset.
inline constexpr std::size_t kDebugEntrySize = 28;
inline constexpr std::size_t kDebugAddressOfRawData = 20;
inline constexpr std::size_t kDebugPointerToRawData = 24;

// The resource tree: directory tables, their 8-byte entries, data entries and length-prefixed
// UTF-16 names, all located by offsets from the root table, except the data's RVA.
inline constexpr std::size_t kResourceTableSize = 16;
inline constexpr std::size_t kResourceNamedCount = 12;
inline constexpr std::size_t kResourceIdCount = 14;
inline constexpr std::size_t kResourceEntrySize = 8;
inline constexpr std::size_t kResourceDataEntrySize = 16;
inline constexpr std::uint32_t kResourceHighBit = 0x80000000;  // a name, or a subdirectory
inline constexpr std::size_t kResourceLevels = 3;              // type, name, language

}  // namespace tools::brand::pe
