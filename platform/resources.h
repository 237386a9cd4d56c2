#pragma once
// Resources built into an executable of the kit: PE resources on Windows, the resource section of
// the ELF file elsewhere (see cmake/EmbedResources.cmake and posix_resource_section.h). The running
// program reads its own; the launcher also reads those of a successor it has fetched.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The PE numbers, which the ELF resource section keeps.
enum class ResourceType : std::uint16_t { kString = 6, kRcData = 10 };

// A resource is named by an integer id or by a text (compared ignoring ASCII letter case).
using ResourceKey = std::variant<std::uint16_t, std::u16string_view>;

// The resource's bytes, valid for the program's lifetime; nothing when there is no such resource.
std::optional<std::span<const std::byte>> FindResourceData(ResourceType type, ResourceKey key);

// A copy of the resource's bytes in the executable at `path`, read without running anything of it;
// nothing when the file cannot be read, is not a program of this platform's kind or has no such
// resource.
std::optional<std::vector<std::byte>> FindFileResource(std::u16string_view path, ResourceType type,
                                                       ResourceKey key);

}  // namespace platform
