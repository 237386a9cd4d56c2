// Feeds arbitrary bytes to the image pack reader twice: as a stored pack, where the digest guards
// everything, and sealed as a plain body, so that the table walk, the offsets and the PNG reader
// see the bytes themselves. Neither may read or seek outside the body.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/exception.h"
#include "skin/image_pack_format.h"
#include "skin/png_image.h"

namespace {

void ReadEveryImage(std::span<const std::byte> stored) {
  const std::optional<skin::OpenedPack> pack = skin::OpenImagePack(stored);
  if (!pack) return;
  // An exact-size copy of the body, so that the sanitizer sees a read past its end.
  const std::vector<std::byte> body = pack->body;
  for (const skin::TEntry& entry : pack->entries) {
    try {
      skin::PngImage image;
      image.LoadFromStream(std::span(body).subspan(entry.offset));
    } catch (const platform::Exception&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::byte> bytes(reinterpret_cast<const std::byte*>(data),
                                     reinterpret_cast<const std::byte*>(data) + size);
  ReadEveryImage(bytes);
  ReadEveryImage(skin::SealImagePack(bytes));
  return 0;
}
