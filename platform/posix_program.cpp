#include <unistd.h>

#include <string>

#include "platform/exception.h"
#include "platform/posix_path.h"
#include "platform/program.h"
#include "platform/text.h"

namespace platform {

std::u16string ProgramPath() {
  std::string buffer(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  buffer.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  const std::u16string path = Utf16FromUtf8(buffer);
  // Every path the launcher hands the system is made from this text again (NativePath). A name
  // that is not UTF-8 would come back with U+FFFD in its place, and a backslash as "/": another
  // folder, where the game would be written.
  if (NativePath(path) != buffer) {
    throw Exception(u"The launcher cannot work in \"" + path +
                    u"\": its path holds a backslash or a name that is not UTF-8, so its files "
                    u"would be written into another folder. Move it into a folder whose path "
                    u"has neither.");
  }
  return path;
}

std::u16string ProgramFolder() {
  const std::u16string path = ProgramPath();
  return path.substr(0, path.rfind(u'/') + 1);
}

}  // namespace platform
