#pragma once
// files.xml as publish writes and re-reads it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace publish {

// One element of the list. Paths are UTF-8 with backslash separators, as the launcher reads them.
struct ListEntry {
  bool critical = false;
  bool once = false;
  bool exec = false;  // a program: written as exec="exec", given the run bit by a POSIX launcher
  std::string path;
  std::string hash;       // MD5 of the content: 32 lower-case hexadecimal digits
  std::string sha256;     // SHA-256 of the content, 64 such digits, in signed lists; else empty
  std::int64_t size = 0;  // bytes of the .bz2 form
  double timestamp = 0;   // written as the 16 hexadecimal digits of its bits
};

// The text of files.xml: the self element first when there is one (path, size, hash, sha256), then
// one self-closing element per entry ("critical" or "normal") with its attributes in the order
// path, size, hash, timestamp, once, exec, sha256. sha256 comes last and only where an entry has
// one: launchers without a key read none of it.
std::string WriteFileList(const std::optional<ListEntry>& self,
                          const std::vector<ListEntry>& entries);

// The bits of a timestamp as the list writes them: 16 upper-case hexadecimal digits.
std::string TimestampText(double timestamp);

// What an earlier publish wrote: entries by path, the self entry, and the greatest timestamp.
struct PublishedList {
  std::map<std::string, ListEntry> entries;
  std::optional<ListEntry> self;
  double newestTimestamp = 0;
};

// Reads a list written before; throws std::runtime_error saying what is wrong with it.
PublishedList ReadPublishedList(std::string_view xml);

}  // namespace publish
