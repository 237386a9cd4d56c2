#pragma once
// Resources built into the running executable: PE resources on Windows, the resource section of
// the ELF file elsewhere (see cmake/EmbedResources.cmake and posix_resource_section.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace platform {

// The PE numbers, which the ELF resource section keeps.
enum class ResourceType : std::uint16_t { kString = 6, kRcData = 10 };

// A resource is named by an integer id or by a text (compared ignoring ASCII letter case).
using ResourceKey = std::variant<std::uint16_t, std::u16string_view>;

// The resource's bytes, valid for the program's lifetime; nothing when there is no such resource.
std::optional<std::span<const std::byte>> FindResourceData(ResourceType type, ResourceKey key);

}  // namespace platform
