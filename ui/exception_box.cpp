#include "ui/exception_box.h"

#include <exception>
#include <string>

#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace ui {
namespace {

std::u16string CurrentMessage() {
  try {
    throw;
  } catch (const platform::Exception& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return platform::Utf16FromUtf8(error.what());
  } catch (...) {
    return {};
  }
}

}  // namespace

void ShowCurrentException(std::u16string_view title) {
  std::u16string message = CurrentMessage();
  // The class library's box ends the message with a full stop when it has none.
  if (!message.empty() && message.back() != u'.') message += u'.';
  platform::ShowMessageBox(message, title, platform::MessageIcon::kError);
}

}  // namespace ui
