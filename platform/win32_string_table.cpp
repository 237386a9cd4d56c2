#include <windows.h>

#include "platform/string_table.h"

namespace platform {

std::u16string LoadResourceString(std::uint32_t id) {
  // NOTE: ids are 16 bits in the table; LoadStringW would silently take the low bits of a larger
  // one.
  if (id > 0xFFFF) return {};
  // A buffer length of 0 makes LoadStringW hand out a pointer into the resource itself, with the
  // text's length as result: no truncation, and the text is not NUL-terminated there.
  const wchar_t* text = nullptr;
  const int length =
      LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t*>(&text), 0);
  if (length <= 0 || text == nullptr) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length));
}

}  // namespace platform
