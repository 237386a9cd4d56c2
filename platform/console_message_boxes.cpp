/*
 * Formats each message box as one escaped line and writes it whole under a mutex, so lines from
 * several threads never interleave. Line builds the text, and Show adds the line end and flushes
 * so the line appears at once.
 */
#include "platform/console_message_boxes.h"

#include "platform/escaped_bytes.h"
#include "platform/text.h"

namespace platform {

std::string ConsoleMessageBoxes::Line(std::u16string_view text, std::u16string_view caption) {
  std::string joined;
  const std::string body = Utf8FromUtf16(text);
  // A CR LF pair becomes a single \n by skipping its LF. A lone CR is left for EscapeBytes, which
  // writes it as \x0D.
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\n') {
      joined += "\\n";
    } else if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') {
      joined += "\\n";
      ++i;
    } else {
      joined += body[i];
    }
  }
  // A server's text reaches a box: nothing in it may steer the terminal.
  return "message: [" + EscapeBytes(Utf8FromUtf16(caption), EscapeSet::kControls) + "] " +
         EscapeBytes(joined, EscapeSet::kControls);
}

void ConsoleMessageBoxes::Show(std::u16string_view text, std::u16string_view caption,
                               MessageIcon /*icon*/) {
  const std::string line = Line(text, caption) + "\n";
  const std::lock_guard lock(mutex_);
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

}  // namespace platform
