#include "platform/embedded_resources.h"
#include "platform/resources.h"

namespace platform {
namespace {

char16_t AsciiUpper(char16_t c) {
  return (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
}

bool SameName(const char16_t* stored, std::u16string_view wanted) {
  std::size_t i = 0;
  for (; stored[i] != u'\0'; ++i) {
    if (i >= wanted.size() || AsciiUpper(stored[i]) != AsciiUpper(wanted[i])) return false;
  }
  return i == wanted.size();
}

bool Matches(const EmbeddedResource& resource, ResourceKey key) {
  if (const auto* id = std::get_if<std::uint16_t>(&key)) {
    return resource.id != 0 && resource.id == *id;
  }
  const auto name = std::get<std::u16string_view>(key);
  return resource.id == 0 && !name.empty() && SameName(resource.name, name);
}

}  // namespace

std::optional<std::span<const std::byte>> FindResourceData(ResourceType type, ResourceKey key) {
  for (const EmbeddedResource* r = kEmbeddedResources; r->begin != nullptr; ++r) {
    if (r->type == static_cast<unsigned>(type) && Matches(*r, key)) {
      return std::span(reinterpret_cast<const std::byte*>(r->begin),
                       static_cast<std::size_t>(r->end - r->begin));
    }
  }
  return std::nullopt;
}

}  // namespace platform
