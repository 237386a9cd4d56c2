#include <string.h>

#include "platform/error_text.h"
#include "platform/text.h"

namespace platform {

// POSIX texts name no subject.
std::u16string SystemErrorText(unsigned long code, std::u16string_view /*subject*/) {
  char buffer[256];
  // GNU strerror_r: its text, in the buffer or a static one ("Unknown error N" for no known code).
  return Utf16FromUtf8(::strerror_r(static_cast<int>(code), buffer, sizeof buffer));
}

}  // namespace platform
