/*
 * Builds the failure text, shows it through the current message box presenter, then aborts, so the
 * call never returns.
 */
#include "platform/invariant.h"

#include <cstdlib>
#include <string>

#include "platform/message_box.h"
#include "platform/text.h"

namespace platform {

void FailInvariant(const char16_t* unit, const char* condition) {
  ShowMessageBox(u"Assertion failure: " + Utf16FromUtf8(condition) + u" (" + unit + u")", u"Error",
                 MessageIcon::kError);
  std::abort();
}

}  // namespace platform
