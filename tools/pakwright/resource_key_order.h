#pragma once
// How resource keys are stored, ordered and named in messages by the writers of resources.
#include <string>
#include <string_view>

#include "tools/pakwright/resource_set.h"

namespace tools::brand {

// The name with its ASCII letters upper-cased, as resource compilers store names.
std::u16string UpperCaseName(std::u16string_view name);

// The order of a resource directory's entries that the loader's binary search needs: names first,
// ordered by their upper-cased UTF-16 units, then ids ascending. Keys that SameKey calls equal are
// equivalent in this order.
bool KeyBefore(const ResourceKey& a, const ResourceKey& b);

// The key for a message: the id in decimal, or the name in quotes.
std::string KeyText(const ResourceKey& key);

}  // namespace tools::brand
