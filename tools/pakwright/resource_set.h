#pragma once
// The resources of one launcher executable as pakwright edits them, independent of the file format
// (PE resources of launcher.exe, the resource section of the Linux ELF launcher).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace tools::brand {

// Resource types by their PE numbers; the ELF launcher keeps the same numbers.
enum ResourceTypeId : std::uint16_t {
  kIconType = 3,
  kStringType = 6,
  kRcDataType = 10,
  kGroupIconType = 14,
  kManifestType = 24,
};

// A resource type or name: an integer id or a text. Named resources compare ignoring ASCII case, as
// the PE loader does; the writers store names upper-cased, as resource compilers do.
using ResourceKey = std::variant<std::uint16_t, std::u16string>;

bool SameKey(const ResourceKey& a, const ResourceKey& b);

struct Resource {
  ResourceKey type;
  ResourceKey name;
  std::uint16_t language = 0;  // the PE language id; the ELF section keeps none and reads back 0
  std::uint32_t codepage = 0;  // the PE data entry's code page; 0 in the ELF section
  std::vector<std::byte> data;
};

// Every resource of an executable in the order the reader met them.
struct ResourceSet {
  std::vector<Resource> entries;

  // The first resource with this type and name (any language); nullptr when there is none.
  const Resource* Find(const ResourceKey& type, const ResourceKey& name) const;
  Resource* Find(const ResourceKey& type, const ResourceKey& name);
  // Replaces the data of every language of (type, name), or adds the resource with `language`
  // when there is none.
  void Put(const ResourceKey& type, const ResourceKey& name, std::vector<std::byte> data,
           std::uint16_t language);
  // Removes every language of (type, name); true when something was removed.
  bool Remove(const ResourceKey& type, const ResourceKey& name);
};

// A file that cannot be read or written as asked; the message is one line naming the problem.
class BrandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tools::brand
