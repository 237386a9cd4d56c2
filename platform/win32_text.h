#pragma once
// UTF-16 text as the wide strings of the Win32 API (same code units; wchar_t is 16 bits there).
#include <string>
#include <string_view>

namespace platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline wchar_t* Wide(std::u16string& text) {
  return reinterpret_cast<wchar_t*>(text.data());
}
inline const wchar_t* Wide(std::u16string_view text) {
  return reinterpret_cast<const wchar_t*>(text.data());
}
// A NUL-terminated copy, for calls that take a C string.
inline std::wstring WideZ(std::u16string_view text) {
  return std::wstring(Wide(text), text.size());
}
inline std::u16string FromWide(const wchar_t* text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text));
}

}  // namespace platform
