#pragma once
// The script that swaps the launcher for its successor after the launcher has exited.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct UpdateScriptInput {
  std::uint32_t processId;         // the running launcher, asked to end
  std::u16string runningFileName;  // its file name, without folder
  std::u16string newPath;          // the self entry's path, relative to the program folder
  bool renameNew;                  // the successor was stored as newPath + ".new"
  std::u16string programFolder;    // with trailing separator; the POSIX script starts there
};

// Whether a name may stand inside a quoted argument of the scripts: no character that the command
// interpreter treats specially even between quotes (", %, !, ^, control characters).
bool IsScriptSafeName(std::u16string_view name);

// update.bat for Windows, in UTF-8 (the script switches the console to code page 65001 first),
// every line ended by CR LF.
std::string UpdateBatText(const UpdateScriptInput& input);

// The platform's script: its file name and its text (update.bat on Windows, update.sh elsewhere).
extern const char16_t* const kUpdateScriptName;
std::string UpdateScriptText(const UpdateScriptInput& input);

// update.sh, the POSIX twin with the same steps; every path in single quotes.
std::string UpdateShText(const UpdateScriptInput& input);

}  // namespace engine
