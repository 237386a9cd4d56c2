#pragma once
// The stored form of the image pack: a scrambled body followed by the SHA-1 digest of the plain
// body, which is also the scrambling key. The plain body holds PNG files from offset 0 and ends
// with a table of 12-byte records; the lowest record is the only one with offset 0.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace skin {

// One record of the pack's table (little-endian on disk).
struct TEntry {
  std::int32_t id = 0;
  std::uint32_t reserved = 0;  // stored and never interpreted
  std::uint32_t offset = 0;    // of the image's PNG file from the start of the plain body
  bool operator==(const TEntry&) const = default;
};

inline constexpr std::size_t kEntrySize = 12;
inline constexpr std::size_t kDigestSize = 20;

// The plain body and its table as the reader indexes it: the record nearest the end of the body
// first, the offset-0 record last.
struct OpenedPack {
  std::vector<std::byte> body;
  std::vector<TEntry> entries;
};

// Unscrambles `stored`, checks its digest and walks its table from the end to the offset-0 record.
// Nothing when the digest does not match or the pack is malformed: shorter than the digest, a body
// shorter than one record, no offset-0 record, or a record whose offset lies outside the part of
// the body before the table. Never reads outside `stored`.
std::optional<OpenedPack> OpenImagePack(std::span<const std::byte> stored);

// Appends the 12 bytes of `entry` to a plain body under construction.
void AppendEntry(std::vector<std::byte>& body, const TEntry& entry);

// The stored form of a plain body: the body scrambled by its own SHA-1 digest, then the digest.
std::vector<std::byte> SealImagePack(std::span<const std::byte> body);

}  // namespace skin
