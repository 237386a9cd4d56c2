#include "app/cli/terminal_controls.h"

#include "platform/escaped_bytes.h"
#include "platform/text.h"

namespace cli {

void TerminalControls::Text::SetCaption(std::u16string_view caption) {
  // Statuses and the download text name the list's paths: a server's text, which must not steer
  // the terminal.
  const std::string text =
      platform::EscapeBytes(platform::Utf8FromUtf16(caption), platform::EscapeSet::kControls);
  if (field_ == nullptr) {
    owner_.display_.Status(text);
    return;
  }
  owner_.state_.*field_ = text;
  owner_.Changed();
}

void TerminalControls::Bar::SetPosition(std::int64_t position) {
  positionValue_.store(position);
  owner_.state_.*position_ = position;
  owner_.Changed();
}

void TerminalControls::Bar::SetMax(std::int64_t max) {
  maxValue_.store(max);
  owner_.state_.*max_ = max;
  owner_.Changed();
}

}  // namespace cli
