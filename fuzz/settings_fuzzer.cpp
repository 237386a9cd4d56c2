// Feeds arbitrary resource bytes to the settings reader: it may decode them or report a damaged
// record, but never read past the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/settings.h"
#include "platform/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that the sanitizer sees a read past the end.
  const std::vector<std::byte> bytes(reinterpret_cast<const std::byte*>(data),
                                     reinterpret_cast<const std::byte*>(data) + size);
  try {
    app::SettingsFromRecord(app::DecodeSettingsRecord(bytes), 0);
  } catch (const platform::Exception&) {
  }
  return 0;
}
