#pragma once
// The program's general exception class: an error with a UTF-16 message that the top of an update
// run, or the code around a window's creation, shows in a message box. Subclasses mark the few
// kinds that callers tell apart.
#include <exception>
#include <string>
#include <string_view>

namespace platform {

class Exception : public std::exception {
 public:
  explicit Exception(std::u16string message);
  const std::u16string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::u16string message_;
  std::string what_;
};

// A text that the integer conversion refuses: "'TEXT' is not a valid integer value".
class ConvertError : public Exception {
 public:
  explicit ConvertError(std::u16string_view text);
};

// An invariant that failed at a named place of a source unit: "Assertion failure (UNIT, line N)".
class AssertionFailed : public Exception {
 public:
  AssertionFailed(std::u16string_view unit, int line);
};

}  // namespace platform
