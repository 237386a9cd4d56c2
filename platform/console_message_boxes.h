#pragma once
// Message boxes for terminal programs: each box is one line on standard error,
// "message: [CAPTION] TEXT", with a line break in TEXT (LF or CR LF) written as \n and every other
// control character as \xHH (escaped_bytes.h); answered as if OK was pressed.
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/message_box.h"

namespace platform {

class ConsoleMessageBoxes : public MessageBoxPresenter {
 public:
  explicit ConsoleMessageBoxes(std::FILE* out = stderr) : out_(out) {}
  void Show(std::u16string_view text, std::u16string_view caption, MessageIcon icon) override;

  // The line that Show writes, without its line end.
  static std::string Line(std::u16string_view text, std::u16string_view caption);

 private:
  std::FILE* out_;
  std::mutex mutex_;
};

}  // namespace platform
