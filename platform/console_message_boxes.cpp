#include "platform/console_message_boxes.h"

#include "platform/text.h"

namespace platform {

std::string ConsoleMessageBoxes::Line(std::u16string_view text, std::u16string_view caption) {
  std::string line = "message: [" + Utf8FromUtf16(caption) + "] ";
  for (const char c : Utf8FromUtf16(text)) {
    if (c == '\n') {
      line += "\\n";
    } else if (c != '\r') {
      line += c;
    }
  }
  return line;
}

void ConsoleMessageBoxes::Show(std::u16string_view text, std::u16string_view caption,
                               MessageIcon /*icon*/) {
  const std::string line = Line(text, caption) + "\n";
  const std::lock_guard lock(mutex_);
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

}  // namespace platform
