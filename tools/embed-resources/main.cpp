// embed-resources: the build step that puts a Linux program's resources into it as its resource
// section (cmake/EmbedResources.cmake runs it after each link of a program that has resources).
//
//   embed-resources PROGRAM ENTRY...
//     RCDATA:<id or name>:<file>   the file's bytes as a raw-data resource
//     STRINGS:<file>               the string table (tools/pakwright/string_table.h)
//
// The entries replace every resource the program had.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tools/pakwright/elf_resources.h"
#include "tools/pakwright/string_table.h"

namespace {

using tools::brand::BrandError;
using tools::brand::ResourceKey;
using tools::brand::ResourceSet;

// Reads the whole file in binary mode, so its bytes reach the resource unchanged; an empty file
// gives an empty vector, and a file that cannot be opened throws BrandError naming the path, which
// main prints.
std::vector<std::byte> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BrandError(path.string() + ": cannot be read");
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
  return {first, first + bytes.size()};
}

// Truncates and overwrites the file in place; the state after flush catches a failure either to
// open or to write.
void WriteFile(const std::filesystem::path& path, const std::vector<std::byte>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw BrandError(path.string() + ": cannot be written");
}

// Any character other than a digit makes the key a name, converted from UTF-8 to UTF-16; only
// digits make a numeric id, so "101" gives id 101 and "ICON" the name u"ICON".
ResourceKey KeyOf(const std::string& key) {
  if (key.find_first_not_of("0123456789") != std::string::npos) {
    return platform::Utf16FromUtf8(key);
  }
  // The length check runs first, so a string of many digits is rejected before stoul could
  // overflow: "000123" is refused although its value is 123, while "70000" passes the length test
  // and fails the value test.
  if (key.size() > 5 || std::stoul(key) > 65535) {
    throw BrandError("resource id " + key + " is above 65535");
  }
  return static_cast<std::uint16_t>(std::stoul(key));
}

void AddStrings(ResourceSet& resources, const std::string& file) {
  try {
    const auto bytes = ReadFile(file);
    const std::string content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (auto& [block, data] :
         tools::brand::EncodeStringTable(tools::brand::ParseStringsFile(content))) {
      resources.Put(tools::brand::kStringType, block, std::move(data), 0);
    }
  } catch (const BrandError& error) {
    throw BrandError(file + ": " + error.what());
  }
}

// The regexes are static, so they are compiled once. regex_match needs the whole entry to match,
// and STRINGS is tried first. Because the id is [^:]+, it stops at the first colon while the file
// may contain colons: "RCDATA:7:a:b" gives id 7 and the file "a:b".
void AddEntry(ResourceSet& resources, const std::string& entry) {
  static const std::regex kStrings("STRINGS:(.+)");
  static const std::regex kRawData("RCDATA:([^:]+):(.+)");
  std::smatch match;
  if (std::regex_match(entry, match, kStrings)) {
    AddStrings(resources, match[1]);
  } else if (std::regex_match(entry, match, kRawData)) {
    resources.Put(tools::brand::kRcDataType, KeyOf(match[1]), ReadFile(match[2].str()), 0);
  } else {
    throw BrandError("'" + entry + "' is neither RCDATA:<id or name>:<file> nor STRINGS:<file>");
  }
}

}  // namespace

// All entries are parsed and their files read before the program is, so a bad entry leaves the
// program untouched. The program is overwritten only after WriteElfResources succeeds. A
// BrandError exits 1 and a usage error 2.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: embed-resources PROGRAM [RCDATA:<id or name>:<file>] [STRINGS:<file>]\n";
    return 2;
  }
  try {
    ResourceSet resources;
    for (int i = 2; i < argc; ++i) AddEntry(resources, argv[i]);
    const std::filesystem::path program(argv[1]);
    std::vector<std::byte> bytes = ReadFile(program);
    try {
      bytes = tools::brand::WriteElfResources(bytes, resources);
    } catch (const BrandError& error) {
      throw BrandError(program.string() + ": " + error.what());
    }
    WriteFile(program, bytes);
  } catch (const BrandError& error) {
    std::cerr << "embed-resources: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
