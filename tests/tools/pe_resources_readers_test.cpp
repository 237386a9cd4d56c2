// Files written by the PE resource writer as other readers see them: binutils' objdump (section
// table, data directories, symbols) and icoutils' wrestool (the resource tree). Native only: the
// readers are Linux programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

#include "testkit/temp_folder.h"
#include "tests/tools/pe_fixtures.h"
#include "tools/pakwright/pe_resources.h"

namespace tools::brand {
namespace {

using pe_test::Fixture;
using pe_test::Rows;

// Runs a shell command with stderr merged into its output. A nonzero exit fails the test but still
// returns the output; if popen fails, the output is empty.
std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command << "\n" << output;
  return output;
}

struct SectionLine {
  std::uint64_t size;
  std::uint64_t address;  // RVA
  std::uint64_t offset;
};

// objdump -h: "  7 .reloc  0000000c  0000000140008000  0000000140008000  00001200  2**2"
std::map<std::string, SectionLine> Sections(const std::string& path) {
  std::map<std::string, SectionLine> sections;
  std::istringstream lines(Run("x86_64-w64-mingw32-objdump -h " + path));
  // Captures the name, size, VMA and file offset of each section, skipping the LMA column between
  // them.
  const std::regex row(
      R"(^\s*\d+\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)\s)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row))
      sections[m[1]] = {std::stoull(m[2], nullptr, 16),
                        std::stoull(m[3], nullptr, 16) - 0x140000000,
                        std::stoull(m[4], nullptr, 16)};
  }
  return sections;
}

// objdump -p: a header field ("SizeOfImage\t\t0000d000") or a data directory's address and size.
std::uint64_t Field(const std::string& dump, const std::string& name) {
  std::smatch m;
  // Takes the first match of the name followed by hex digits, and 0 if there is none.
  EXPECT_TRUE(std::regex_search(dump, m, std::regex(name + R"(\s+([0-9a-f]+))"))) << name;
  return m.empty() ? 0 : std::stoull(m[1], nullptr, 16);
}

using Range = std::pair<std::uint64_t, std::uint64_t>;

Range Directory(const std::string& dump, int index) {
  std::smatch m;
  // Matches a data directory line "Entry N address size" in objdump -p output.
  const std::regex entry("Entry " + std::to_string(index) + R"( ([0-9a-f]+) ([0-9a-f]+))");
  EXPECT_TRUE(std::regex_search(dump, m, entry)) << index;
  if (m.empty()) return {};
  return {std::stoull(m[1], nullptr, 16), std::stoull(m[2], nullptr, 16)};
}

std::uint64_t Align(std::uint64_t value, std::uint64_t alignment) {
  // Rounds up to a multiple of the alignment: Align(0x1234, 0x1000) is 0x2000, and exact multiples
  // stay as they are.
  return (value + alignment - 1) / alignment * alignment;
}

void ExpectConsistent(const std::string& path, const std::vector<std::byte>& file,
                      const std::vector<std::byte>& original) {
  auto sections = Sections(path);
  const auto originalSections = Sections(path + ".original");
  const SectionLine rsrc = sections[".rsrc"];
  const SectionLine reloc = sections[".reloc"];
  // .reloc must start at the first 0x1000 boundary after .rsrc ends, and on disk right after
  // .rsrc's size rounded up to 0x200. For example, a .rsrc at 0x7000 of 0x50 bytes puts .reloc at
  // 0x8000.
  EXPECT_EQ(reloc.address, Align(rsrc.address + rsrc.size, 0x1000)) << path;
  EXPECT_EQ(reloc.offset, rsrc.offset + Align(rsrc.size, 0x200)) << path;
  const SectionLine old = originalSections.at(".reloc");
  // Compares the reloc.size bytes at the new offset with the same number of bytes at the section's
  // offset in the file it was written from.
  EXPECT_TRUE(std::equal(file.begin() + reloc.offset, file.begin() + reloc.offset + reloc.size,
                         original.begin() + old.offset))
      << "the base relocations' bytes moved unchanged";
  const std::string dump = Run("x86_64-w64-mingw32-objdump -p " + path);
  // In the PE format, data directory 2 is the resource table, 5 the base relocations and 1 the
  // imports.
  EXPECT_EQ(Directory(dump, 2), Range(rsrc.address, rsrc.size));
  EXPECT_EQ(Directory(dump, 5), Range(reloc.address, reloc.size));
  std::uint64_t end = 0;
  // SizeOfImage must equal the highest section end, rounded up to 0x1000.
  for (const auto& [name, s] : sections) end = std::max(end, Align(s.address + s.size, 0x1000));
  EXPECT_EQ(Field(dump, "SizeOfImage"), end);
  EXPECT_EQ(Directory(Run("x86_64-w64-mingw32-objdump -p " + path + ".original"), 1),
            Directory(dump, 1))
      << "the import table stays where it was";
  EXPECT_NE(Run("x86_64-w64-mingw32-objdump -t " + path).find(" Start\n"), std::string::npos)
      << "the symbol table moved with the sections";
  EXPECT_NE(Run("x86_64-w64-mingw32-objdump --dwarf=info " + path).find("DW_AT_producer"),
            std::string::npos)
      << "the debug sections moved whole";
}

// wrestool's listing: one line per resource, with its size.
std::size_t Listed(const std::string& path, const std::string& needle) {
  std::istringstream lines(Run("wrestool -l " + path));
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line);)
    count += line.find(needle) != std::string::npos;
  return count;
}

TEST(PeResourcesReaders, GrownAndShrunkSectionsAsObjdumpAndWrestoolSeeThem) {
  const testing_support::TempFolder temp;
  const std::vector<std::byte> original = Fixture("resources.exe");
  const ResourceSet set = ReadPeResources(original);
  ResourceSet grown = set;
  // Grows the resource type 10, name 1 entry that the listing checks for to 300,000 bytes, then
  // writes the first set back over the grown file. Each file is checked against the file it was
  // written from.
  grown.Put(kRcDataType, std::uint16_t{1}, std::vector<std::byte>(300000, std::byte{5}), 0);
  const std::vector<std::byte> big = WritePeResources(original, grown, false);
  const std::vector<std::byte> small = WritePeResources(big, set, false);
  const struct {
    const char* name;
    const std::vector<std::byte>& bytes;
    const std::vector<std::byte>& before;
    const ResourceSet& resources;
  } cases[] = {{"grown.exe", big, original, grown}, {"shrunk.exe", small, big, set}};
  for (const auto& c : cases) {
    const std::string path = (temp.Path() / c.name).string();
    ASSERT_TRUE(platform::WriteWholeFile(std::filesystem::path(path).u16string(), c.bytes));
    ASSERT_TRUE(
        platform::WriteWholeFile(std::filesystem::path(path + ".original").u16string(), c.before));
    ExpectConsistent(path, c.bytes, c.before);
    // Each resource gives one wrestool line containing "--type=", so the count must equal the
    // number of entries.
    EXPECT_EQ(Listed(path, "--type="), c.resources.entries.size()) << c.name;
    EXPECT_EQ(Listed(path, "--type=10 --name=1 --language=1033 [type=rcdata offset="), 1u);
    EXPECT_EQ(
        Listed(
            path,
            "size=" + std::to_string(c.resources.Find(kRcDataType, std::uint16_t{1})->data.size()) +
                "]"),
        1u);
    EXPECT_EQ(Rows(ReadPeResources(c.bytes)), Rows(c.resources));
  }
  // Shrinking must move .reloc back down, not leave it where growing put it.
  EXPECT_GT(Sections((temp.Path() / "grown.exe").string())[".reloc"].address,
            Sections((temp.Path() / "shrunk.exe").string())[".reloc"].address);
}

}  // namespace
}  // namespace tools::brand
