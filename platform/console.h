#pragma once
// The terminal the program writes to.

namespace platform {

// Whether standard output is an interactive terminal (not a file or a pipe).
bool StandardOutputIsTerminal();

// While it lives, UTF-8 text written to a console window shows as the characters it encodes. A
// POSIX terminal takes UTF-8 as it is; a Windows console is switched to the UTF-8 code page and
// back to its own at the end. Files and pipes get the bytes unchanged either way.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  [[maybe_unused]] unsigned previousCodePage_ = 0;  // 0: left as it was
};

}  // namespace platform
