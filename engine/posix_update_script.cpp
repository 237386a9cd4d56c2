/*
 * On POSIX, the update script is update.sh, whose text comes from UpdateShText.
 */
#include "engine/update_script.h"

namespace engine {

const char16_t* const kUpdateScriptName = u"update.sh";

std::string UpdateScriptText(const UpdateScriptInput& input) {
  return UpdateShText(input);
}

}  // namespace engine
