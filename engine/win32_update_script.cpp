/*
 * On Windows the update script is update.bat, its text from UpdateBatText.
 */
#include "engine/update_script.h"

namespace engine {

const char16_t* const kUpdateScriptName = u"update.bat";

std::string UpdateScriptText(const UpdateScriptInput& input) {
  return UpdateBatText(input);
}

}  // namespace engine
