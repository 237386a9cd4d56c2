#include <unistd.h>

#include <string>

#include "platform/program.h"
#include "platform/text.h"

namespace platform {

std::u16string ProgramPath() {
  std::string buffer(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  buffer.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return Utf16FromUtf8(buffer);
}

std::u16string ProgramFolder() {
  const std::u16string path = ProgramPath();
  return path.substr(0, path.rfind(u'/') + 1);
}

}  // namespace platform
