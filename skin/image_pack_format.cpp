/*
 * Reads and writes the image pack's stored form. OpenImagePack splits off the trailing 20-byte
 * digest and XORs the body with it. It then recomputes SHA-1 over the result and walks the table
 * only when the two digests match. SealImagePack does the same steps the other way. XOR with one
 * key undoes itself, so Scramble serves both directions.
 */
#include "skin/image_pack_format.h"

#include <algorithm>

#include "skin/sha1.h"

namespace skin {
namespace {

std::uint32_t LittleEndian32(std::span<const std::byte> bytes) {
  // The low byte comes first. The caller must pass at least 4 bytes.
  return std::to_integer<std::uint32_t>(bytes[0]) | std::to_integer<std::uint32_t>(bytes[1]) << 8 |
         std::to_integer<std::uint32_t>(bytes[2]) << 16 |
         std::to_integer<std::uint32_t>(bytes[3]) << 24;
}

void AppendLittleEndian32(std::vector<std::byte>& bytes, std::uint32_t value) {
  // The low byte is written first, matching LittleEndian32.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::byte(value >> shift & 0xFF));
}

void Scramble(std::span<std::byte> body, std::span<const std::byte, kDigestSize> key) {
  // The key repeats every 20 bytes: byte 25 is XOR-ed with key byte 5.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] ^= key[i % kDigestSize];
}

TEntry ReadEntry(std::span<const std::byte> bytes) {
  return {static_cast<std::int32_t>(LittleEndian32(bytes.subspan(0, 4))),
          LittleEndian32(bytes.subspan(4, 4)), LittleEndian32(bytes.subspan(8, 4))};
}

// Walks the table from the end of the body back to the offset-0 record. Every offset must point
// before the table, where the PNG files are.
std::optional<std::vector<TEntry>> ReadTable(std::span<const std::byte> body) {
  std::vector<TEntry> entries;
  std::size_t end = body.size();
  // The walk stops once fewer than 12 bytes remain, so a body shorter than one record gives
  // nothing.
  while (end >= kEntrySize) {
    entries.push_back(ReadEntry(body.subspan(end - kEntrySize, kEntrySize)));
    end -= kEntrySize;
    // The first offset-0 record found from the end stops the walk, and `end` is then the table's
    // start. For example, with a 1000-byte body and 3 records, every offset must be below 964.
    if (entries.back().offset == 0) {
      const bool inside = std::all_of(entries.begin(), entries.end(),
                                      [end](const TEntry& e) { return e.offset < end; });
      if (!inside) return std::nullopt;
      return entries;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<OpenedPack> OpenImagePack(std::span<const std::byte> stored) {
  // The size check must come first, or the subspan below would reach outside `stored`.
  if (stored.size() < kDigestSize) return std::nullopt;
  const std::size_t size = stored.size() - kDigestSize;
  const std::span<const std::byte, kDigestSize> digest = stored.subspan(size).first<kDigestSize>();
  OpenedPack pack;
  pack.body.assign(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(size));
  Scramble(pack.body, digest);
  const Sha1 computed = Sha1Digest(pack.body);
  // The digest is checked against the unscrambled body, so a changed byte in either the body or
  // the digest fails here.
  if (!std::equal(computed.begin(), computed.end(), digest.begin())) return std::nullopt;
  std::optional<std::vector<TEntry>> entries = ReadTable(pack.body);
  if (!entries) return std::nullopt;
  pack.entries = std::move(*entries);
  return pack;
}

void AppendEntry(std::vector<std::byte>& body, const TEntry& entry) {
  AppendLittleEndian32(body, static_cast<std::uint32_t>(entry.id));
  AppendLittleEndian32(body, entry.reserved);
  AppendLittleEndian32(body, entry.offset);
}

std::vector<std::byte> SealImagePack(std::span<const std::byte> body) {
  // The digest is taken over the plain body before scrambling, which is what OpenImagePack checks.
  const Sha1 digest = Sha1Digest(body);
  std::vector<std::byte> stored(body.begin(), body.end());
  Scramble(stored, digest);
  stored.insert(stored.end(), digest.begin(), digest.end());
  return stored;
}

}  // namespace skin
