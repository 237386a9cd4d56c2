// The PE resource reader and writer on tiny MinGW-w64 programs built by windres and ld
// (tests/fixtures/pe): the tree as the linker wrote it, edits read back, the sections after the
// resources moved when the section grows or shrinks, and every malformed or unsupported file
// refused with a line that names the problem.
#include "tools/pakwright/pe_resources.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/pe_fixtures.h"
#include "tools/pakwright/pe_checksum.h"
#include "tools/pakwright/resource_key_order.h"

namespace tools::brand {
namespace {

using pe_test::Bytes;
using pe_test::Fixture;
using pe_test::Get32;
using pe_test::Headers;
using pe_test::Put16;
using pe_test::Put32;
using pe_test::Rows;

constexpr std::uint16_t kEnglish = 1033;
constexpr std::uint16_t kPolish = 1045;

std::string Thrown(const std::function<void()>& action) {
  try {
    action();
  } catch (const BrandError& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

ResourceSet Written(const std::vector<std::byte>& file, const ResourceSet& resources) {
  return ReadPeResources(WritePeResources(file, resources, false));
}

TEST(PeResources, ReadsTheTreeThatWindresAndLdWrote) {
  const std::vector<std::byte> file = Fixture("resources.exe");
  ASSERT_TRUE(LooksLikePe(file));
  const ResourceSet set = ReadPeResources(file);
  const struct {
    ResourceKey type;
    ResourceKey name;
    std::uint16_t language;
    std::vector<std::byte> data;
  } expected[] = {
      {kRcDataType, std::uint16_t{1}, kEnglish, Fixture("pack.bin")},
      {kRcDataType, std::uint16_t{64832}, kEnglish, Fixture("record.bin")},
      {kRcDataType, u"MAIN_FORM", kEnglish, Fixture("form.xml")},
      {kRcDataType, u"main_form", kPolish, Fixture("form-pl.xml")},
      {kRcDataType, u"Caladea", kEnglish, Fixture("font.bin")},
      {u"PakData", u"LAYOUT", kEnglish, Fixture("form.xml")},
      {kManifestType, std::uint16_t{1}, kEnglish, Fixture("tiny.manifest")},
  };
  for (const auto& e : expected) {
    const auto found = std::ranges::find_if(set.entries, [&](const Resource& r) {
      return SameKey(r.type, e.type) && SameKey(r.name, e.name) && r.language == e.language;
    });
    ASSERT_NE(found, set.entries.end()) << KeyText(e.type) << "/" << KeyText(e.name);
    EXPECT_EQ(found->data, e.data) << KeyText(e.type) << "/" << KeyText(e.name);
  }
  ASSERT_NE(set.Find(kStringType, std::uint16_t{1}), nullptr);  // ids 0-15 are block 1
  ASSERT_NE(set.Find(kIconType, std::uint16_t{1}), nullptr);
  ASSERT_NE(set.Find(kGroupIconType, std::uint16_t{1}), nullptr);
  EXPECT_EQ(set.entries.size(), 10u);
  EXPECT_TRUE(ReadPeResources(Fixture("bare.exe")).entries.empty());
}

TEST(PeResources, EditsReadBackAndLeaveTheRestAlone) {
  const std::vector<std::byte> file = Fixture("resources.exe");
  const ResourceSet original = ReadPeResources(file);
  const struct {
    const char* what;
    std::function<void(ResourceSet&)> edit;
  } cases[] = {
      {"the same set", [](ResourceSet&) {}},
      {"a replaced record",
       [](ResourceSet& s) { s.Put(kRcDataType, std::uint16_t{64832}, Bytes("new"), 0); }},
      {"both languages replaced",
       [](ResourceSet& s) { s.Put(kRcDataType, u"Main_Form", Bytes("<form/>"), 0); }},
      {"a grown pack (the section passes a page)",
       [](ResourceSet& s) {
         s.Put(kRcDataType, std::uint16_t{1}, std::vector<std::byte>(300000, std::byte{7}), 0);
       }},
      {"an added named resource",
       [](ResourceSet& s) { s.Put(kRcDataType, u"BRANDING", Bytes("caption=X"), kPolish); }},
      {"an added named type", [](ResourceSet& s) { s.Put(u"ZZ", u"A", Bytes("z"), 0); }},
      {"the icon removed",
       [](ResourceSet& s) {
         s.Remove(kIconType, std::uint16_t{1});
         s.Remove(kGroupIconType, std::uint16_t{1});
       }},
      {"everything removed", [](ResourceSet& s) { s.entries.clear(); }},
      {"an empty resource", [](ResourceSet& s) { s.Put(kRcDataType, u"EMPTY", {}, 0); }},
  };
  for (const auto& c : cases) {
    ResourceSet edited = original;
    c.edit(edited);
    EXPECT_EQ(Rows(Written(file, edited)), Rows(edited)) << c.what;
  }
}

TEST(PeResources, ARewriteOfItsOwnOutputChangesNothing) {
  for (const char* name : {"resources.exe", "signed.exe", "bare.exe"}) {
    const std::vector<std::byte> file = Fixture(name);
    ResourceSet set = ReadPeResources(file);
    set.Put(kRcDataType, std::uint16_t{64832}, std::vector<std::byte>(5000, std::byte{1}), 0);
    const std::vector<std::byte> once = WritePeResources(file, set, true);
    const std::vector<std::byte> twice = WritePeResources(once, ReadPeResources(once), false);
    EXPECT_EQ(once, twice) << name;
  }
}

TEST(PeResources, TheChecksumIsTheLinkersAndIsKeptRight) {
  const std::vector<std::byte> file = Fixture("resources.exe");
  const Headers headers(file);
  const std::size_t field = headers.optional + 64;
  ASSERT_NE(Get32(file, field), 0u) << "ld writes a checksum";
  EXPECT_EQ(pe::PeChecksum(file, field), Get32(file, field));
  ResourceSet set = ReadPeResources(file);
  set.Put(kRcDataType, u"NEW", std::vector<std::byte>(9999, std::byte{3}), 0);
  const std::vector<std::byte> out = WritePeResources(file, set, false);
  EXPECT_EQ(pe::PeChecksum(out, field), Get32(out, field));

  std::vector<std::byte> unchecked = file;
  Put32(unchecked, field, 0);
  EXPECT_EQ(Get32(WritePeResources(unchecked, set, false), field), 0u)
      << "a file without a checksum gets none";
}

TEST(PeResources, AddsAResourceSectionWhereThereWasNone) {
  const std::vector<std::byte> bare = Fixture("bare.exe");
  ResourceSet set;
  set.Put(kRcDataType, std::uint16_t{64832}, Bytes("record"), kEnglish);
  set.Put(kRcDataType, u"LAUNCHER_KIT", Bytes("kit"), kEnglish);
  const std::vector<std::byte> out = WritePeResources(bare, set, false);
  EXPECT_EQ(Rows(ReadPeResources(out)), Rows(set));
  EXPECT_EQ(Headers(out).count, Headers(bare).count + 1);
  EXPECT_EQ(WritePeResources(bare, {}, false), bare) << "nothing to add, nothing changed";

  std::vector<std::byte> full = bare;
  const Headers headers(bare);
  full.at(headers.sections + 40 * headers.count + 3) = std::byte{1};
  EXPECT_EQ(Thrown([&] { WritePeResources(full, set, false); }),
            "the executable has no resource section and no room in its headers for one");
}

TEST(PeResources, AnOverlayAfterTheLastSectionStaysAfterIt) {
  std::vector<std::byte> file = Fixture("resources.exe");
  const std::vector<std::byte> overlay = Bytes("an installer's payload after the image");
  file.insert(file.end(), overlay.begin(), overlay.end());
  ResourceSet set = ReadPeResources(file);
  for (const std::size_t size : {std::size_t{0}, std::size_t{200000}}) {
    set.Put(kRcDataType, std::uint16_t{1}, std::vector<std::byte>(size, std::byte{9}), 0);
    const std::vector<std::byte> out = WritePeResources(file, set, false);
    ASSERT_GE(out.size(), overlay.size());
    EXPECT_TRUE(std::equal(overlay.begin(), overlay.end(), out.end() - overlay.size())) << size;
  }
}

TEST(PeResources, ADebugDirectoryEntryFollowsItsDataWhenItMoves) {
  std::vector<std::byte> file = Fixture("resources.exe");
  const Headers h(file);
  const std::size_t rdata = h.Section(file, ".rdata");
  const std::size_t dwarf = h.Section(file, "/4");
  // One entry in .rdata's padding, pointing at the first DWARF section, which follows .rsrc.
  Put32(file, rdata + 8, 0x200);
  const std::size_t entry = Get32(file, rdata + 20) + 0x100;
  Put32(file, h.Directory(6), Get32(file, rdata + 12) + 0x100);
  Put32(file, h.Directory(6) + 4, 28);
  Put32(file, entry + 16, 0x10);
  Put32(file, entry + 20, Get32(file, dwarf + 12));
  Put32(file, entry + 24, Get32(file, dwarf + 20));
  ResourceSet set = ReadPeResources(file);
  set.Put(kRcDataType, std::uint16_t{1}, std::vector<std::byte>(100000, std::byte{2}), 0);
  const std::vector<std::byte> out = WritePeResources(file, set, false);
  ASSERT_NE(Get32(out, dwarf + 12), Get32(file, dwarf + 12)) << "the section moved in memory";
  ASSERT_NE(Get32(out, dwarf + 20), Get32(file, dwarf + 20)) << "and in the file";
  EXPECT_EQ(Get32(out, entry + 20), Get32(out, dwarf + 12));
  EXPECT_EQ(Get32(out, entry + 24), Get32(out, dwarf + 20));
}

TEST(PeResources, ASignatureIsRefusedOrDropped) {
  const std::vector<std::byte> file = Fixture("signed.exe");
  const Headers headers(file);
  const std::uint32_t certificate = Get32(file, headers.Directory(4));
  ASSERT_NE(certificate, 0u);
  const ResourceSet set = ReadPeResources(file);
  EXPECT_EQ(Thrown([&] { WritePeResources(file, set, false); }),
            "the executable carries an Authenticode signature, which branding would break; sign "
            "again after branding, or pass --drop-signature");
  const std::vector<std::byte> out = WritePeResources(file, set, true);
  EXPECT_EQ(Get32(out, headers.Directory(4)), 0u);
  EXPECT_EQ(Get32(out, headers.Directory(4) + 4), 0u);
  EXPECT_EQ(out.size(), certificate) << "the certificate table ended the file";
  EXPECT_EQ(Rows(ReadPeResources(out)), Rows(set));
}

// One damaged copy of resources.exe per case.
struct Damage {
  const char* what;
  std::function<void(std::vector<std::byte>&)> damage;
  const char* message;  // what the refusal says, in part
};

// Offsets into resources.exe's resource tree, found by walking it here.
struct Tree {
  std::uint32_t root;
  std::uint32_t firstTypeTable;
  std::uint32_t secondTypeTable;
  std::uint32_t firstNameTable;
  std::uint32_t firstDataEntry;

  explicit Tree(const std::vector<std::byte>& file) {
    const Headers h(file);
    root = Get32(file, h.Section(file, ".rsrc") + 20);
    firstTypeTable = Get32(file, root + 20) & 0x7FFFFFFF;
    secondTypeTable = Get32(file, root + 28) & 0x7FFFFFFF;
    firstNameTable = Get32(file, root + firstTypeTable + 20) & 0x7FFFFFFF;
    firstDataEntry = Get32(file, root + firstNameTable + 20);
  }
};

TEST(PeResources, RefusesDamagedFilesWithATellingLine) {
  const std::vector<std::byte> good = Fixture("resources.exe");
  const Headers h(good);
  const Tree tree(good);
  const std::size_t rsrc = h.Section(good, ".rsrc");
  const std::size_t reloc = h.Section(good, ".reloc");
  const auto truncate = [](std::size_t size) {
    return [size](std::vector<std::byte>& f) { f.resize(size); };
  };
  const Damage cases[] = {
      {"empty", truncate(0), "does not start with an MZ header"},
      {"MZ header cut", truncate(0x30), "does not start with an MZ header"},
      {"COFF header cut", truncate(h.coff + 10), "truncated PE file: the PE header"},
      {"optional header cut", truncate(h.optional + 100), "truncated PE file: the optional header"},
      {"headers cut", truncate(h.sections + 60), "truncated PE file: its headers should take"},
      {"too many sections", [&](auto& f) { Put16(f, h.coff + 2, 0xFFFF); },
       "truncated PE file: the section table"},
      {"last section cut", truncate(good.size() - 3000), "runs past the end of the file"},
      {"no PE signature", [](auto& f) { f[Get32(f, 0x3C)] = std::byte{'X'}; }, "no PE signature"},
      {"PE32", [&](auto& f) { Put16(f, h.optional, 0x10B); }, "32-bit (PE32)"},
      {"i386", [&](auto& f) { Put16(f, h.coff, 0x14C); }, "machine type is 0x14c"},
      {"sections overlap in the file", [&](auto& f) { Put32(f, reloc + 20, Get32(f, rsrc + 20)); },
       "overlap in the file"},
      {"sections overlap in memory",
       [&](auto& f) { Put32(f, reloc + 12, Get32(f, rsrc + 12) + 8); }, "overlap in memory"},
      {"resource table outside every section",
       [&](auto& f) { Put32(f, h.Directory(2), 0x7FFF0000); }, "outside every section"},
      {"a table outside the section",
       [&](auto& f) { Put32(f, tree.root + 20, 0x80000000 | 0x7FFF0); }, "a table lies outside"},
      {"a name outside the section",
       [&](auto& f) { Put32(f, tree.root + 16, 0x80000000 | 0x7FFF0); }, "a name lies outside"},
      {"data outside the section",
       [&](auto& f) { Put32(f, tree.root + tree.firstDataEntry, 0x7FFFFFF0); },
       "lies outside the resource section"},
      {"a loop back to the root",
       [&](auto& f) { Put32(f, tree.root + tree.firstTypeTable + 20, 0x80000000); }, "loops"},
      {"a fourth level",
       [&](auto& f) {
         Put32(f, tree.root + tree.firstNameTable + 20, 0x80000000 | tree.secondTypeTable);
       },
       "deeper than three levels"},
      {"a data entry as a type", [&](auto& f) { Put32(f, tree.root + 20, tree.firstDataEntry); },
       "where a table belongs"},
      {"resources sharing their bytes",
       [&](auto& f) {
         const std::uint32_t offset =
             Get32(f, tree.root + tree.firstDataEntry) - Get32(f, rsrc + 12);
         Put32(f, tree.root + tree.firstDataEntry + 4, Get32(f, rsrc + 8) - offset);
       },
       "resources share bytes"},
  };
  for (const Damage& c : cases) {
    std::vector<std::byte> file = good;
    c.damage(file);
    const std::string message = Thrown([&] { ReadPeResources(file); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << c.what;
  }
}

TEST(PeResources, RefusesWhatItCannotWrite) {
  const std::vector<std::byte> good = Fixture("resources.exe");
  const Headers h(good);
  ResourceSet grown = ReadPeResources(good);
  grown.Put(kRcDataType, std::uint16_t{1}, std::vector<std::byte>(100000, std::byte{1}), 0);
  const auto characteristics = [&](const char* section, std::uint32_t value) {
    return [&h, section, value](std::vector<std::byte>& f) {
      Put32(f, h.Section(f, section) + 36, value);
    };
  };
  const Damage cases[] = {
      {"code after the resources",
       [&](auto& f) {
         Put32(f, h.Directory(5) + 4, 0);
         characteristics(".reloc", 0x60000020)(f);
       },
       "section .reloc follows the resource section and would move"},
      {"a writable section after the resources", characteristics("/4", 0xC0000040),
       "section /4 follows the resource section and would move"},
      {"the import table after the resources",
       [&](auto& f) { Put32(f, h.Directory(1), Get32(f, h.Section(f, ".reloc") + 12)); },
       "the import table follows the resource section"},
      {"the import table in the resources",
       [&](auto& f) { Put32(f, h.Directory(1), Get32(f, h.Section(f, ".rsrc") + 12) + 4); },
       "the import table lies in resource section .rsrc"},
  };
  for (const Damage& c : cases) {
    std::vector<std::byte> file = good;
    c.damage(file);
    const std::string message = Thrown([&] { WritePeResources(file, grown, false); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
  }

  const struct {
    const char* what;
    std::function<void(ResourceSet&)> edit;
    const char* message;
  } sets[] = {
      {"one language twice",
       [](ResourceSet& s) {
         s.entries.push_back({kRcDataType, u"a", 7, 0, {}});
         s.entries.push_back({kRcDataType, u"A", 7, 0, {}});
       },
       "language 7: each needs its own language"},
      {"a name too long",
       [](ResourceSet& s) { s.Put(kRcDataType, std::u16string(65536, u'N'), {}, 0); },
       "is longer than 65535"},
      {"65536 ids in one table",
       [](ResourceSet& s) {
         for (std::uint32_t id = 0; id <= 0xFFFF; ++id)
           s.entries.push_back({kRcDataType, static_cast<std::uint16_t>(id), 0, 0, {}});
       },
       "more than 65535 named or numbered entries in the table of type 10"},
  };
  for (const auto& c : sets) {
    ResourceSet set;
    c.edit(set);
    const std::string message = Thrown([&] { WritePeResources(good, set, false); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
  }
}

}  // namespace
}  // namespace tools::brand
