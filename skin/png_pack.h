#pragma once
// TPngPack: the skin's pictures, read once from the scrambled, digest-guarded pack resource and
// handed out by id. Used on the window's thread only.
#include <optional>
#include <span>
#include <vector>

#include "platform/resources.h"
#include "skin/image_pack_format.h"
#include "skin/png_image.h"

namespace skin {

class TPngPack {
 public:
  // An empty pack; with a name, loaded from that resource at once.
  explicit TPngPack(std::optional<platform::ResourceKey> name = std::nullopt);
  TPngPack(const TPngPack&) = delete;
  TPngPack& operator=(const TPngPack&) = delete;

  // Discards the previous content and loads the RCDATA resource `name`. A missing resource, or a
  // pack that fails its digest or is malformed, ends the process with exit code 1 and shows
  // nothing. No name: returns at once and changes nothing.
  void LoadFromResource(std::optional<platform::ResourceKey> name);
  // The same for a pack's stored bytes (the resource's content).
  void LoadFromMemory(std::span<const std::byte> stored);
  // Takes the content of `other`, which is left as a pack never loaded.
  void TakeFrom(TPngPack& other);

  // Replaces `image` with the PNG of the first record of `entries` with this id, which is the one
  // that stands later in the table. Throws platform::Exception "No such image!" when no record has
  // the id (also on a pack never loaded); a PNG that fails to decode throws the image's own error.
  // The pack is unchanged either way.
  void GetImage(std::int32_t id, PngImage& image) const;

  // The table as read: the record nearest the end of the body first, the offset-0 record last.
  const std::vector<TEntry>& Entries() const { return entries_; }

 private:
  std::vector<std::byte> body_;
  std::vector<TEntry> entries_;
};

}  // namespace skin
