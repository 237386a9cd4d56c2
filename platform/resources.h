#pragma once
// Resources built into the running executable: PE resources on Windows, embedded bytes elsewhere
// (see cmake/EmbedResources.cmake).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace platform {

enum class ResourceType : std::uint16_t { kRcData = 10 };

// A resource is named by an integer id or by a text (compared ignoring ASCII letter case).
using ResourceKey = std::variant<std::uint16_t, std::u16string_view>;

// The resource's bytes, valid for the program's lifetime; nothing when there is no such resource.
std::optional<std::span<const std::byte>> FindResourceData(ResourceType type, ResourceKey key);

}  // namespace platform
