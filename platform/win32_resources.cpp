#include <windows.h>

#include "platform/resources.h"
#include "platform/win32_text.h"

namespace platform {

namespace {

// The name as FindResourceW takes it: an integer id, or the text held in `storage`; nothing for an
// empty text, which names no resource.
const wchar_t* ResourceName(ResourceKey key, std::wstring& storage) {
  if (const auto* id = std::get_if<std::uint16_t>(&key)) return MAKEINTRESOURCEW(*id);
  storage = WideZ(std::get<std::u16string_view>(key));
  return storage.empty() ? nullptr : storage.c_str();
}

std::optional<std::span<const std::byte>> FindIn(HMODULE module, ResourceType type,
                                                 ResourceKey key) {
  std::wstring storage;
  const wchar_t* name = ResourceName(key, storage);
  if (name == nullptr) return std::nullopt;
  HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(static_cast<WORD>(type)));
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return std::nullopt;
  const auto* bytes = static_cast<const std::byte*>(LockResource(loaded));
  if (!bytes) return std::nullopt;
  return std::span(bytes, SizeofResource(module, found));
}

// The path as LoadLibraryExW takes it: it gives a file name without an extension ".dll", unless a
// final "." says that it has none.
std::wstring LoadablePath(std::u16string_view path) {
  std::wstring wide = WideZ(path);
  const std::size_t separator = wide.find_last_of(L"\\/");
  const std::size_t name = separator == std::wstring::npos ? 0 : separator + 1;
  if (wide.find(L'.', name) == std::wstring::npos) wide += L'.';
  return wide;
}

}  // namespace

std::optional<std::span<const std::byte>> FindResourceData(ResourceType type, ResourceKey key) {
  return FindIn(nullptr, type, key);
}

std::optional<std::vector<std::byte>> FindFileResource(std::u16string_view path, ResourceType type,
                                                       ResourceKey key) {
  // Mapped as data and resources only: nothing of the file runs, and it is not changed while
  // mapped.
  HMODULE module =
      LoadLibraryExW(LoadablePath(path).c_str(), nullptr,
                     LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return std::nullopt;
  std::optional<std::vector<std::byte>> copy;
  if (const auto found = FindIn(module, type, key)) copy.emplace(found->begin(), found->end());
  FreeLibrary(module);
  return copy;
}

}  // namespace platform
