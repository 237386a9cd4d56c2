/*
 * Turns a Win32 error code into the system's message text, with the trailing line end and blanks
 * cut and each %1 replaced by `subject`; a code with no system text becomes "Error" and the code
 * in decimal.
 */
#include <windows.h>

#include "platform/error_text.h"
#include "platform/text.h"

namespace platform {

std::u16string SystemErrorText(unsigned long code, std::u16string_view subject) {
  wchar_t buffer[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, buffer, sizeof buffer / sizeof buffer[0], nullptr);
  // The system's texts end with a line end.
  while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' ||
                        buffer[length - 1] == L' ')) {
    --length;
  }
  if (length == 0) return u"Error " + DecimalText(static_cast<long long>(code));
  std::u16string text(reinterpret_cast<const char16_t*>(buffer), length);
  // The next search starts after the inserted subject, so a subject that itself contains %1 is not
  // replaced again.
  for (std::size_t at = text.find(u"%1"); at != std::u16string::npos;
       at = text.find(u"%1", at + subject.size())) {
    text.replace(at, 2, subject);
  }
  return text;
}

}  // namespace platform
