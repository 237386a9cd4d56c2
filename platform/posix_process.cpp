#include <unistd.h>

#include <cstdio>

#include "platform/process.h"

namespace platform {

void ExitProcessNow(int code) {
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace platform
