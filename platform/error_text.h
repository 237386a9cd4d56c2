#pragma once
// The system's own words for an error code, for messages that tell the user why a call failed.
#include <string>
#include <string_view>

namespace platform {

// The system's text for `code`, an error code of LastErrorCode (POSIX: strerror's; Windows:
// FormatMessageW's), without a line end; "Error CODE" when the system has none. Where the text
// leaves a place for what the failed call was about (Windows' "%1 is not a valid Win32
// application."), it holds `subject`.
std::u16string SystemErrorText(unsigned long code, std::u16string_view subject);

}  // namespace platform
