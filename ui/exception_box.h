#pragma once
// The standard exception box: how a window program reports an exception that leaves a form's
// creation handler, one of its event handlers or the program entry. Call inside a catch block.
#include <string_view>

namespace ui {

// Shows the exception being handled in a message box with no owner, the error icon and the
// application's title as caption. The program's general exception shows its message, any other
// exception its description, and any other thrown object an empty message.
void ShowCurrentException(std::u16string_view title);

}  // namespace ui
