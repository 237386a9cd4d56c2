/*
 * Streams is empty on POSIX, so construction does nothing; only the terminal check does work.
 */
#include <unistd.h>

#include "platform/console.h"

namespace platform {

struct Utf8Console::Streams {};

bool StandardOutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

}  // namespace platform
