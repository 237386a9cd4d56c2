/*
 * Looks resources up in the decoded archive of an executable's resource section. For the running
 * program the archive is decoded once and kept; for another file it is mapped and decoded for a
 * single lookup. Entries are scanned in archive order, and the first whose type and key match
 * wins.
 */
#include <vector>

#include "platform/posix_path.h"
#include "platform/posix_resource_section.h"
#include "platform/resource_archive.h"
#include "platform/resources.h"
#include "platform/text_rules.h"

namespace platform {
namespace {

std::vector<ArchivedResource> Decoded(std::span<const std::byte> archive) {
  if (archive.empty()) return {};
  try {
    return DecodeResourceArchive(archive);
  } catch (const ResourceArchiveError&) {
    return {};  // a damaged archive holds nothing; the callers report the resource they miss
  }
}

struct OwnResources {
  MappedResourceSection section{"/proc/self/exe"};
  // Declared after section so that it is initialised from the bytes already mapped; its data spans
  // point into that mapping.
  std::vector<ArchivedResource> entries = Decoded(section.Bytes());
};

// Read at the first lookup, from the file this process runs.
const std::vector<ArchivedResource>& Resources() {
  // Never freed: the bytes stay valid while other threads and static destructors run at exit.
  static const OwnResources* const kOwn = new OwnResources;
  return kOwn->entries;
}

bool Matches(const ArchivedResource& resource, ResourceKey key) {
  if (const auto* id = std::get_if<std::uint16_t>(&key)) {
    const auto* stored = std::get_if<std::uint16_t>(&resource.name);
    // An integer key matches only a resource stored under an id, never one stored under a name.
    return stored != nullptr && *stored == *id;
  }
  const auto* stored = std::get_if<std::u16string>(&resource.name);
  return stored != nullptr && SameResourceName(*stored, std::get<std::u16string_view>(key));
}

std::optional<std::span<const std::byte>> Find(const std::vector<ArchivedResource>& resources,
                                               ResourceType type, ResourceKey key) {
  for (const ArchivedResource& resource : resources) {
    if (resource.type == static_cast<std::uint16_t>(type) && Matches(resource, key)) {
      return resource.data;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::span<const std::byte>> FindResourceData(ResourceType type, ResourceKey key) {
  return Find(Resources(), type, key);
}

std::optional<std::vector<std::byte>> FindFileResource(std::u16string_view path, ResourceType type,
                                                       ResourceKey key) {
  const MappedResourceSection section(NativePath(path).c_str());
  // The decoded spans point into this mapping, which is unmapped when section goes out of scope,
  // so the found bytes are copied before returning.
  const auto found = Find(Decoded(section.Bytes()), type, key);
  if (!found) return std::nullopt;
  return std::vector<std::byte>(found->begin(), found->end());
}

}  // namespace platform
