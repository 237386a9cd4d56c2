#include "platform/console_message_boxes.h"

namespace platform {

// NOTE: until a desktop frontend installs a presenter of its own, POSIX programs show their message
// boxes as console lines.
MessageBoxPresenter& NativeMessageBoxPresenter() {
  static ConsoleMessageBoxes console;
  return console;
}

}  // namespace platform
