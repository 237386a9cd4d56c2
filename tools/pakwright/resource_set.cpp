/*
 * Keeps resources in a flat list and finds, replaces and removes them by (type, name) through
 * SameKey, without regard to language. Find returns the first match in list order. Put rewrites
 * the data of every match and appends a new entry only when there is none. Remove erases all
 * matches.
 */
#include "tools/pakwright/resource_set.h"

#include <algorithm>
#include <utility>

#include "platform/text_rules.h"

namespace tools::brand {

bool SameKey(const ResourceKey& a, const ResourceKey& b) {
  // An id never equals a name, so the id 1 and the name "1" are different keys.
  if (a.index() != b.index()) return false;
  if (const auto* id = std::get_if<std::uint16_t>(&a)) return *id == std::get<std::uint16_t>(b);
  return platform::SameResourceName(std::get<std::u16string>(a), std::get<std::u16string>(b));
}

const Resource* ResourceSet::Find(const ResourceKey& type, const ResourceKey& name) const {
  const auto found = std::ranges::find_if(
      entries, [&](const Resource& r) { return SameKey(r.type, type) && SameKey(r.name, name); });
  return found == entries.end() ? nullptr : &*found;
}

Resource* ResourceSet::Find(const ResourceKey& type, const ResourceKey& name) {
  // Reuses the const search and casts away const, which is valid because the object itself is not
  // const here.
  return const_cast<Resource*>(std::as_const(*this).Find(type, name));
}

void ResourceSet::Put(const ResourceKey& type, const ResourceKey& name, std::vector<std::byte> data,
                      std::uint16_t language) {
  bool replaced = false;
  for (Resource& r : entries) {
    if (SameKey(r.type, type) && SameKey(r.name, name)) {
      // Each matching language keeps its own language and codepage; only the bytes change.
      r.data = data;
      replaced = true;
    }
  }
  // A new entry gets codepage 0.
  if (!replaced) entries.push_back({type, name, language, 0, std::move(data)});
}

bool ResourceSet::Remove(const ResourceKey& type, const ResourceKey& name) {
  const auto removed = std::erase_if(
      entries, [&](const Resource& r) { return SameKey(r.type, type) && SameKey(r.name, name); });
  return removed != 0;
}

}  // namespace tools::brand
