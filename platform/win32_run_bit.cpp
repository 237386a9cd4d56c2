#include "platform/run_bit.h"

namespace platform {

// Windows starts any file whose name says it is a program: there is no bit to give.
bool GiveRunBit(std::u16string_view, std::u16string_view) {
  return true;
}

}  // namespace platform
