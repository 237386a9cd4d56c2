#pragma once
// The terminal the program writes to.
#include <memory>

namespace platform {

// Whether standard output is an interactive terminal (not a file or a pipe).
bool StandardOutputIsTerminal();

// While it lives, the UTF-8 text that std::cout and std::cerr carry shows on a console window as
// the characters it encodes. A POSIX terminal takes UTF-8 as it is. On Windows the C runtime would
// read the bytes in its own code page, so a stream that goes to a console is written there as
// UTF-16 instead. Files and pipes get the bytes unchanged either way.
class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  struct Streams;
  std::unique_ptr<Streams> streams_;  // none on POSIX
};

}  // namespace platform
