/*
 * Builds the plain body of an image pack: every alias chain is followed to the picture it ends at,
 * the PNG files are appended one after another, and a table giving each id's offset follows them.
 * The first picture sits at offset 0; every other picture is stored once and its aliases reuse its
 * offset, while aliases of the first picture share a second copy.
 */
#include "tools/skinpack/pack_builder.h"

#include <limits>
#include <set>
#include <string>

#include "skin/image_pack_format.h"

namespace tools {
namespace {

// The picture id that an alias finally shares.
std::int32_t ResolveAlias(const PackSource& source, std::int32_t alias) {
  // `seen` starts with the alias itself, so a chain back to it is a loop. Example: 5=6 and 6=5 go
  // 6, then 5, which is already seen, and throw.
  std::set<std::int32_t> seen = {alias};
  std::int32_t target = source.aliases.at(alias);
  while (!source.pictures.contains(target)) {
    const auto next = source.aliases.find(target);
    if (next == source.aliases.end()) {
      throw SkinpackError("alias " + std::to_string(alias) + " leads to id " +
                          std::to_string(target) + ", which has no picture");
    }
    if (!seen.insert(target).second) {
      throw SkinpackError("alias " + std::to_string(alias) + " goes round in a loop");
    }
    target = next->second;
  }
  return target;
}

std::map<std::int32_t, std::int32_t> ResolveAliases(const PackSource& source) {
  std::map<std::int32_t, std::int32_t> resolved;
  for (const auto& [alias, target] : source.aliases) {
    // An id may not be both, since its table entry would be ambiguous.
    if (source.pictures.contains(alias)) {
      throw SkinpackError("id " + std::to_string(alias) + " has a picture and an alias");
    }
    resolved[alias] = ResolveAlias(source, alias);
  }
  return resolved;
}

// The picture that begins the body: the lowest id that no alias shares, else the lowest id.
std::int32_t FirstPicture(const PackSource& source,
                          const std::map<std::int32_t, std::int32_t>& resolved) {
  std::set<std::int32_t> shared;
  for (const auto& [alias, target] : resolved) shared.insert(target);
  for (const auto& [id, png] : source.pictures) {
    // Example: pictures 1, 2 and 3 with an alias of 1 give 2; when aliases share every picture,
    // the lowest id is taken and its aliases get a copy.
    if (!shared.contains(id)) return id;
  }
  return source.pictures.begin()->first;
}

std::uint32_t Append(std::vector<std::byte>& body, const std::vector<std::byte>& png) {
  const std::size_t offset = body.size();
  body.insert(body.end(), png.begin(), png.end());
  // The cast is only kept when the size check in ComposePackBody passes, and every offset is below
  // the body size, so no bits are lost then.
  return static_cast<std::uint32_t>(offset);
}

}  // namespace

std::vector<std::byte> ComposePackBody(const PackSource& source) {
  if (source.pictures.empty()) throw SkinpackError("there is no picture to pack");
  const std::map<std::int32_t, std::int32_t> resolved = ResolveAliases(source);
  const std::int32_t first = FirstPicture(source, resolved);

  std::vector<std::byte> body;
  std::map<std::int32_t, std::uint32_t> offsets;  // where aliases find each picture
  // The first table entry is the first picture at offset 0, and it is left out of `offsets`.
  std::vector<skin::TEntry> table = {{first, 0, Append(body, source.pictures.at(first))}};
  for (const auto& [id, png] : source.pictures) {
    if (id == first) continue;
    // Only pictures after the first are in `offsets`, so the first alias of the first picture
    // appends a copy below, and later aliases of it reuse that copy.
    offsets[id] = Append(body, png);
    table.push_back({id, 0, offsets[id]});
  }
  for (const auto& [alias, target] : resolved) {
    if (!offsets.contains(target)) offsets[target] = Append(body, source.pictures.at(target));
    table.push_back({alias, 0, offsets[target]});
  }
  // The table is appended to the same body, so PNG bytes plus table.size() * kEntrySize must fit
  // in 32 bits.
  if (body.size() + table.size() * skin::kEntrySize > std::numeric_limits<std::uint32_t>::max()) {
    throw SkinpackError("the pictures are too large for one pack (4 GiB at most)");
  }
  for (const skin::TEntry& entry : table) skin::AppendEntry(body, entry);
  return body;
}

}  // namespace tools
