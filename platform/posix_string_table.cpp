#include "platform/embedded_resources.h"
#include "platform/string_table.h"

namespace platform {

std::u16string LoadResourceString(std::uint32_t id) {
  for (const EmbeddedString* s = kEmbeddedStrings; s->text != nullptr; ++s) {
    if (s->id == id) return s->text;
  }
  return {};
}

}  // namespace platform
