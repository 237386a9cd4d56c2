/*
 * Converts between UTF-16 and the system ANSI code page with two calls each, the first measuring
 * the output and the second filling it; empty input returns early.
 */
#include <windows.h>

#include "platform/text.h"
#include "platform/win32_text.h"

namespace platform {

std::u16string FromSystemCodePage(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, Wide(out), length);
  return out;
}

std::string ToSystemCodePage(std::u16string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_ACP, 0, Wide(text), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, Wide(text), size, out.data(), length, nullptr, nullptr);
  return out;
}

int CompareTextIgnoreCase(std::u16string_view a, std::u16string_view b) {
  const int result =
      CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Wide(a), static_cast<int>(a.size()),
                     Wide(b), static_cast<int>(b.size()));
  // CompareStringW returns 1, 2 or 3 for less, equal and greater, so subtracting CSTR_EQUAL gives
  // -1, 0 or 1.
  return result - CSTR_EQUAL;
}

}  // namespace platform
