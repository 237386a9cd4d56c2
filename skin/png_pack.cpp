/*
 * Loads the image pack's body and entry table through OpenImagePack and serves single images from
 * the body by id. A missing resource or a pack that fails to open leads to ExitProcessNow(1).
 */
#include "skin/png_pack.h"

#include <algorithm>

#include "platform/exception.h"
#include "platform/process.h"

namespace skin {

TPngPack::TPngPack(std::optional<platform::ResourceKey> name) {
  LoadFromResource(name);
}

void TPngPack::LoadFromResource(std::optional<platform::ResourceKey> name) {
  if (!name) return;
  const auto stored = platform::FindResourceData(platform::ResourceType::kRcData, *name);
  if (!stored) platform::ExitProcessNow(1);
  LoadFromMemory(*stored);
}

void TPngPack::LoadFromMemory(std::span<const std::byte> stored) {
  // Cleared before opening, so the old content is gone even before the new pack is checked.
  body_.clear();
  entries_.clear();
  std::optional<OpenedPack> pack = OpenImagePack(stored);
  // A damaged pack means a damaged executable: the launcher cannot show itself, so it ends quietly.
  if (!pack) platform::ExitProcessNow(1);
  body_ = std::move(pack->body);
  entries_ = std::move(pack->entries);
}

void TPngPack::TakeFrom(TPngPack& other) {
  body_ = std::move(other.body_);
  entries_ = std::move(other.entries_);
  other.body_.clear();
  other.entries_.clear();
}

void TPngPack::GetImage(std::int32_t id, PngImage& image) const {
  const auto entry =
      std::find_if(entries_.begin(), entries_.end(), [id](const TEntry& e) { return e.id == id; });
  if (entry == entries_.end()) throw platform::Exception(u"No such image!");
  // The span runs from the entry's offset to the end of the body; LoadFromStream stops at that
  // PNG's end chunk, so any later images in the body are not read.
  image.LoadFromStream(std::span(body_).subspan(entry->offset));
}

}  // namespace skin
