#include <windows.h>

#include "platform/resources.h"
#include "platform/win32_text.h"

namespace platform {

std::optional<std::span<const std::byte>> FindResourceData(ResourceType type, ResourceKey key) {
  std::wstring name;
  const wchar_t* resourceName;
  if (const auto* id = std::get_if<std::uint16_t>(&key)) {
    resourceName = MAKEINTRESOURCEW(*id);
  } else {
    name = WideZ(std::get<std::u16string_view>(key));
    if (name.empty()) return std::nullopt;
    resourceName = name.c_str();
  }
  HRSRC found = FindResourceW(nullptr, resourceName, MAKEINTRESOURCEW(static_cast<WORD>(type)));
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(nullptr, found);
  if (!loaded) return std::nullopt;
  const auto* bytes = static_cast<const std::byte*>(LockResource(loaded));
  if (!bytes) return std::nullopt;
  return std::span(bytes, SizeofResource(nullptr, found));
}

}  // namespace platform
