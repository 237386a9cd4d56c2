// The Windows side of the PE branding tests, run under Wine:
//
//   resource_probe list FILE
//       loads FILE as an image resource file and prints one line per resource that the platform
//       enumerates and finds again: "TYPE NAME LANGUAGE SIZE MD5", sorted (ids as #N)
//   resource_probe update IN OUT EDIT...     edits a copy with the platform's UpdateResourceW
//   resource_probe brand IN OUT EDIT...      edits a copy with pakwright's PE writer
//
// EDIT is "put TYPE NAME LANGUAGE FILE" (replace or add that one language) or
// "delete TYPE NAME LANGUAGE". Exit status 0, or 1 with the failure on standard error.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/md5_text.h"
#include "tools/pakwright/pe_resources.h"
#include "tools/pakwright/resource_key_order.h"

namespace {

using tools::brand::ResourceKey;

// One EDIT from the command line; a delete carries no data.
struct Edit {
  bool put;
  ResourceKey type;
  ResourceKey name;
  WORD language;
  std::vector<std::byte> data;
};

std::string Text(const wchar_t* text) {
  return platform::Utf8FromUtf16(reinterpret_cast<const char16_t*>(text));
}

// Integer ids print as "#N", so type id 3 prints "#3"; string keys print as UTF-8.
std::string KeyLine(const wchar_t* key) {
  return IS_INTRESOURCE(key) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(key)) : Text(key);
}

// Reads KeyLine's form back: "#16" becomes the integer id 16, and stoul throws on text that is not
// a number, which wmain reports with exit status 1; any other text is copied code unit by code
// unit into a string key.
ResourceKey Key(const std::wstring& text) {
  if (text.starts_with(L"#")) return static_cast<std::uint16_t>(std::stoul(text.substr(1)));
  return std::u16string(text.begin(), text.end());
}

// The key as the Win32 functions take it: an integer resource or a string that outlives the call.
const wchar_t* KeyArgument(const ResourceKey& key) {
  // For a string key the pointer points into the key itself, so the key must live as long as the
  // call uses the pointer.
  if (const auto* id = std::get_if<std::uint16_t>(&key)) return MAKEINTRESOURCEW(*id);
  return reinterpret_cast<const wchar_t*>(std::get<std::u16string>(key).c_str());
}

std::vector<std::byte> ReadFile(const std::wstring& path) {
  auto bytes = platform::ReadWholeFile(std::u16string(path.begin(), path.end()));
  if (!bytes) throw std::runtime_error("cannot read " + Text(path.c_str()));
  return *bytes;
}

// Walks the words from `first`: "put" takes five words and any other word is read as a delete of
// four, so "put TYPE NAME LANG FILE delete TYPE NAME LANG" gives two edits; a word group cut short
// throws.
std::vector<Edit> ReadEdits(int argc, wchar_t** argv, int first) {
  std::vector<Edit> edits;
  for (int i = first; i < argc;) {
    const bool put = std::wstring(argv[i]) == L"put";
    if (i + (put ? 5 : 4) > argc) throw std::runtime_error("an edit without its arguments");
    edits.push_back({put, Key(argv[i + 1]), Key(argv[i + 2]),
                     static_cast<WORD>(std::stoul(argv[i + 3])),
                     put ? ReadFile(argv[i + 4]) : std::vector<std::byte>{}});
    i += put ? 5 : 4;
  }
  return edits;
}

// Passed to every enumeration callback through its LONG_PTR argument; lines is a set, so the
// listing prints sorted and a line produced twice prints once.
struct Listing {
  HMODULE module;
  std::set<std::string> lines;
  std::string failure;  // no exception crosses the platform's enumeration
};

// Finds, loads and locks each enumerated language again, so a resource the enumeration names but
// lookup cannot reach is caught; returning FALSE stops the enumeration.
BOOL CALLBACK OnLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR p) {
  auto& listing = *reinterpret_cast<Listing*>(p);
  HRSRC found = FindResourceExW(module, type, name, language);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) {
    listing.failure = "enumerated but not found: " + KeyLine(type) + " " + KeyLine(name);
    return FALSE;
  }
  const DWORD size = SizeofResource(module, found);
  listing.lines.insert(KeyLine(type) + " " + KeyLine(name) + " " + std::to_string(language) + " " +
                       std::to_string(size) + " " +
                       testing_support::Md5Hex({static_cast<const char*>(bytes), size}));
  return TRUE;
}

// The result is passed up unchanged, so a FALSE from OnLanguage also ends the name and type
// enumerations.
BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR p) {
  return EnumResourceLanguagesW(module, type, name, OnLanguage, p);
}

BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR p) {
  return EnumResourceNamesW(module, type, OnName, p);
}

void List(const std::wstring& path) {
  // Loaded only as a data and image resource file, so its resources can be read without running
  // any of its code.
  Listing listing{LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE),
                  {},
                  {}};
  if (!listing.module)
    throw std::runtime_error("LoadLibraryExW failed: " + std::to_string(GetLastError()));
  // A failure from a callback is raised only after FreeLibrary, so the module is released on both
  // paths.
  EnumResourceTypesW(listing.module, OnType, reinterpret_cast<LONG_PTR>(&listing));
  FreeLibrary(listing.module);
  if (!listing.failure.empty()) throw std::runtime_error(listing.failure);
  for (const std::string& line : listing.lines) std::cout << line << "\n";
}

void UpdateWithThePlatform(const std::wstring& in, const std::wstring& out,
                           const std::vector<Edit>& edits) {
  // The platform edits the copy in place; FALSE lets CopyFileW replace an existing OUT.
  if (!CopyFileW(in.c_str(), out.c_str(), FALSE)) throw std::runtime_error("cannot copy the input");
  // FALSE keeps the copy's existing resources, so only the listed edits change anything.
  HANDLE update = BeginUpdateResourceW(out.c_str(), FALSE);
  if (!update)
    throw std::runtime_error("BeginUpdateResourceW failed: " + std::to_string(GetLastError()));
  for (const Edit& e : edits) {
    // A delete passes null data with size zero, which UpdateResourceW takes as removing that
    // language.
    if (!UpdateResourceW(update, KeyArgument(e.type), KeyArgument(e.name), e.language,
                         e.put ? const_cast<std::byte*>(e.data.data()) : nullptr,
                         static_cast<DWORD>(e.data.size())))
      throw std::runtime_error("UpdateResourceW failed: " + std::to_string(GetLastError()));
  }
  // FALSE writes the collected changes to the file instead of discarding them.
  if (!EndUpdateResourceW(update, FALSE))
    throw std::runtime_error("EndUpdateResourceW failed: " + std::to_string(GetLastError()));
}

void UpdateWithPakwright(const std::wstring& in, const std::wstring& out,
                         const std::vector<Edit>& edits) {
  const std::vector<std::byte> file = ReadFile(in);
  tools::brand::ResourceSet set = tools::brand::ReadPeResources(file);
  for (const Edit& e : edits) {
    // Every entry with the same type, name and language is dropped first, so a put replaces and a
    // delete removes; a put then appends the new entry.
    std::erase_if(set.entries, [&](const tools::brand::Resource& r) {
      return tools::brand::SameKey(r.type, e.type) && tools::brand::SameKey(r.name, e.name) &&
             r.language == e.language;
    });
    if (e.put) set.entries.push_back({e.type, e.name, e.language, 0, e.data});
  }
  const std::vector<std::byte> written = tools::brand::WritePeResources(file, set, false);
  if (!platform::WriteWholeFile(std::u16string(out.begin(), out.end()), written))
    throw std::runtime_error("cannot write the output");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    // With fewer than three words the command stays empty and falls through to the usage text with
    // status 2.
    const std::wstring command = argc > 2 ? argv[1] : L"";
    if (command == L"list" && argc == 3) {
      List(argv[2]);
    } else if ((command == L"update" || command == L"brand") && argc >= 4) {
      // Edits start at the fifth word, after the command, IN and OUT; with none, OUT is just IN
      // rewritten by the chosen writer.
      const std::vector<Edit> edits = ReadEdits(argc, argv, 4);
      (command == L"update" ? UpdateWithThePlatform : UpdateWithPakwright)(argv[2], argv[3], edits);
    } else {
      std::cerr << "usage: resource_probe list FILE | update|brand IN OUT EDIT...\n";
      return 2;
    }
  } catch (const std::exception& e) {
    // Any std::exception, a bad number included, ends here with status 1.
    std::cerr << "resource_probe: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
