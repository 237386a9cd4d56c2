/*
 * Builds the exception messages. what_ is made from message_ rather than from the moved-from
 * parameter, which works because message_ is declared first.
 */
#include "platform/exception.h"

#include "platform/text.h"

namespace platform {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), what_(Utf8FromUtf16(message_)) {}

ConvertError::ConvertError(std::u16string_view text)
    : Exception(u"'" + std::u16string(text) + u"' is not a valid integer value") {}

AssertionFailed::AssertionFailed(std::u16string_view unit, int line)
    : Exception(u"Assertion failure (" + std::u16string(unit) + u", line " + DecimalText(line) +
                u")") {}

}  // namespace platform
