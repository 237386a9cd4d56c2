#pragma once
// Resource sets compared without regard to their order or to the case of their names, as the
// readers of a rewritten file see them (the writers store names upper-cased). Used by the tests
// and the fuzzer, so free of GoogleTest.
#include <algorithm>
#include <tuple>
#include <vector>

#include "tools/pakwright/resource_key_order.h"
#include "tools/pakwright/resource_set.h"

namespace tools::brand::pe_test {

// One resource as a comparable row: type, name, language, code page and bytes.
using ResourceRow =
    std::tuple<ResourceKey, ResourceKey, std::uint16_t, std::uint32_t, std::vector<std::byte>>;

inline ResourceKey Upper(ResourceKey key) {
  if (auto* name = std::get_if<std::u16string>(&key)) *name = UpperCaseName(*name);
  return key;
}

// The set in a fixed order, names upper-cased (the writers store them so).
inline std::vector<ResourceRow> Rows(const ResourceSet& set) {
  std::vector<ResourceRow> rows;
  for (const Resource& r : set.entries)
    rows.emplace_back(Upper(r.type), Upper(r.name), r.language, r.codepage, r.data);
  std::ranges::sort(rows);
  return rows;
}

}  // namespace tools::brand::pe_test
