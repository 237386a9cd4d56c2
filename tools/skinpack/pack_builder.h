#pragma once
// Lays out an image pack: the PNG files one after the other from offset 0, then the table.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

namespace tools {

// A reason why a folder or a pack cannot be used, told to the operator as it is (UTF-8).
class SkinpackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PackSource {
  std::map<std::int32_t, std::vector<std::byte>> pictures;  // id -> one PNG file
  std::map<std::int32_t, std::int32_t> aliases;             // id -> the id whose PNG it shares
};

// The plain body of a pack holding every picture and alias of `source`. Each PNG is stored once,
// except that the PNG at offset 0 belongs to its own record alone: when an alias shares it, a
// second copy serves the alias. Aliases may point to aliases. Throws SkinpackError for an empty
// source, an alias whose chain ends nowhere or loops, an id that is both a picture and an alias,
// or a body past the 4 GiB that 32-bit offsets reach.
std::vector<std::byte> ComposePackBody(const PackSource& source);

}  // namespace tools
