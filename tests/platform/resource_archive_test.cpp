// The archive of a Linux program's resource section: what goes in comes out in order with its
// bytes 16-aligned, and a damaged archive is refused without a read outside its bytes (each case
// decodes an exact-size copy, so that the sanitizers see any read past the end).
#include "platform/resource_archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "platform/little_endian.h"

namespace platform {
namespace {

// Copies the characters of `text` as raw bytes, with no terminator, so "seventeen bytes.." gives
// exactly 17 bytes.
std::vector<std::byte> Bytes(std::string_view text) {
  const auto* first = reinterpret_cast<const std::byte*>(text.data());
  return {first, first + text.size()};
}

const std::vector<std::byte> kSettings = Bytes("scrambled settings");
const std::vector<std::byte> kBranding = Bytes("caption=Zentora\n");
// 17 bytes, one past a 16-byte boundary, so whatever follows this block in the archive needs
// padding to start aligned.
const std::vector<std::byte> kOddBlock = Bytes("seventeen bytes..");

// The list mixes numeric ids and names, and uses id 1 under two types (6 and 10), which must not
// count as a duplicate key. It also has an empty data block and a name holding a character outside
// the BMP (a surrogate pair in UTF-16). The same data is shared by two entries.
std::vector<ArchivedResource> Resources() {
  return {{10, std::uint16_t{64832}, kSettings},
          {10, u"BRANDING", kBranding},
          {6, std::uint16_t{1}, kOddBlock},
          {10, std::uint16_t{1}, kOddBlock},
          {10, u"Empty", {}},
          {10, u"\u0119\U0001F600", kSettings}};
}

TEST(ResourceArchive, KeepsOrderKeysAndBytesEachAligned) {
  const std::vector<ArchivedResource> resources = Resources();
  const std::vector<std::byte> archive = EncodeResourceArchive(resources);
  const std::vector<ArchivedResource> decoded = DecodeResourceArchive(archive);
  ASSERT_EQ(decoded.size(), resources.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(decoded[i].type, resources[i].type);
    EXPECT_EQ(decoded[i].name, resources[i].name);
    EXPECT_TRUE(std::ranges::equal(decoded[i].data, resources[i].data));
    // The decoded data points into `archive` itself, which is what lets its offset be measured
    // against archive.data(). The bound is <= rather than <, so that the empty block may sit at
    // the very end.
    const auto offset = decoded[i].data.data() - archive.data();
    EXPECT_TRUE(offset >= 0 && static_cast<std::size_t>(offset) <= archive.size());
    EXPECT_EQ(offset % 16, 0) << "resource bytes start 16-aligned inside the archive";
  }
  // An empty list must round-trip to an empty list.
  EXPECT_TRUE(DecodeResourceArchive(EncodeResourceArchive({})).empty());
}

TEST(ResourceArchive, RefusesKeysItCannotStoreOrTellApart) {
  // The index in each message is the position of the offending resource in the list: "same id"
  // fails at resource 1, the second entry. The long name is one character over the 65535 limit.
  // Names are compared ignoring case, so "Branding" and "bRANDING" collide.
  const struct {
    const char* what;
    std::vector<ArchivedResource> resources;
    const char* message;
  } cases[] = {
      {"empty name", {{10, u"", kSettings}}, "resource 0: its name is empty"},
      {"long name", {{10, std::u16string(65536, u'x'), {}}}, "longer than 65535"},
      {"same id", {{10, std::uint16_t{1}, {}}, {10, std::uint16_t{1}, {}}}, "resource 1: its type"},
      {"names differing in case", {{10, u"Branding", {}}, {10, u"bRANDING", {}}}, "given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      EncodeResourceArchive(c.resources);
      // Reached only when the encoder returned instead of throwing.
      ADD_FAILURE() << "accepted";
    } catch (const ResourceArchiveError& error) {
      EXPECT_NE(std::string_view(error.what()).find(c.message), std::string_view::npos)
          << error.what();
    }
  }
}

// Byte offsets of the fields of the header and of entry `i` of the table.
constexpr std::size_t kCountField = 8;
// The header is 16 bytes and each table entry 16 bytes, so entry i starts at 16 + 16 * i. For
// example, EntryField(1, 12) = 16 + 16 + 12 = 44. The cases below treat field 8 as the data offset
// and field 12 as the data size.
constexpr std::size_t EntryField(std::size_t i, std::size_t field) {
  return 16 + i * 16 + field;
}

TEST(ResourceArchive, RefusesDamagedArchives) {
  using Damage = std::function<void(std::vector<std::byte>&)>;
  // store32 and store16 overwrite a little-endian field at byte `at`. add32 adds to the field's
  // current value, wrapping as uint32 arithmetic does. So add32(EntryField(0, 8), 1) moves
  // resource 0's data one byte off its boundary.
  const auto store32 = [](std::size_t at, std::uint32_t value) -> Damage {
    return [=](std::vector<std::byte>& a) { StoreLittleEndian(std::span(a), at, value); };
  };
  const auto store16 = [](std::size_t at, std::uint16_t value) -> Damage {
    return [=](std::vector<std::byte>& a) { StoreLittleEndian(std::span(a), at, value); };
  };
  const auto add32 = [](std::size_t at, std::uint32_t delta) -> Damage {
    return [=](std::vector<std::byte>& a) {
      StoreLittleEndian(std::span(a), at, LoadLittleEndian<std::uint32_t>(a, at) + delta);
    };
  };
  // Every damage is applied to a fresh copy of one good archive. An offset of 16 lands on the
  // first table entry and an offset of 0 on the header, so both must count as outside the data
  // area. A count of 0xFFFFFFFF entries of 16 bytes cannot fit in the archive.
  const struct {
    const char* what;
    Damage damage;
    const char* message;
  } cases[] = {
      {"cut inside the header", [](auto& a) { a.resize(15); }, "shorter than its header"},
      {"last byte cut", [](auto& a) { a.pop_back(); }, "not the size its header gives"},
      {"byte added", [](auto& a) { a.push_back(std::byte{0}); }, "not the size its header"},
      {"mark", [](auto& a) { a[0] = std::byte{'M'}; }, "no LKRA mark"},
      {"version 2", [](auto& a) { a[4] = std::byte{2}; }, "archive version 2"},
      {"count past the end", store32(kCountField, 0xFFFFFFFF), "its table runs past its end"},
      {"data past the end", add32(EntryField(0, 8), 0x10000), "resource 0: its data lies outside"},
      {"data size past the end", store32(EntryField(1, 12), 0xFFFFFFFF), "resource 1: its data"},
      {"data inside the table", store32(EntryField(2, 8), 16), "resource 2: its data lies outside"},
      {"data not aligned", add32(EntryField(0, 8), 1), "resource 0: its data is not 16-aligned"},
      {"name past the end", store32(EntryField(1, 4), 0xFFFFFFF0), "resource 1: its name lies"},
      {"name inside the table", store32(EntryField(1, 4), 0), "resource 1: its name lies"},
      {"name too long", store16(EntryField(4, 2), 0xFFFF), "resource 4: its name lies outside"},
      {"id above 16 bits", store32(EntryField(0, 4), 70000), "its id is larger than 65535"},
  };
  const std::vector<std::byte> archive = EncodeResourceArchive(Resources());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::byte> damaged = archive;
    c.damage(damaged);
    // pop_back and resize keep the vector's old capacity, so decoding `damaged` itself could hide
    // an overread from the sanitizers.
    const std::vector<std::byte> exact = damaged;
    try {
      DecodeResourceArchive(exact);
      ADD_FAILURE() << "accepted";
    } catch (const ResourceArchiveError& error) {
      EXPECT_NE(std::string_view(error.what()).find(c.message), std::string_view::npos)
          << error.what();
    }
  }
  // Every proper prefix, from 0 bytes up to one byte short, must be refused. This covers a cut at
  // each field boundary, not only the cuts listed above.
  for (std::size_t size = 0; size < archive.size(); ++size) {
    const std::vector<std::byte> cut(archive.begin(), archive.begin() + size);
    EXPECT_THROW(DecodeResourceArchive(cut), ResourceArchiveError) << "cut to " << size;
  }
}

}  // namespace
}  // namespace platform
