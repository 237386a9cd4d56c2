/*
 * Holds one shared, immutable graphic in a variant and answers size queries from whichever
 * alternative is set. An empty variant, or a graphic of zero size, gives 0, which Empty() reports
 * as empty.
 */
#include "skin/picture.h"

namespace skin {

const PngImage* Picture::Png() const {
  const auto* png = std::get_if<std::shared_ptr<const PngImage>>(&graphic_);
  return png ? png->get() : nullptr;
}

const Surface* Picture::Bitmap() const {
  const auto* bitmap = std::get_if<std::shared_ptr<const Surface>>(&graphic_);
  return bitmap ? bitmap->get() : nullptr;
}

int Picture::Width() const {
  if (const PngImage* png = Png()) return png->Width();
  if (const Surface* bitmap = Bitmap()) return bitmap->Width();
  return 0;
}

int Picture::Height() const {
  if (const PngImage* png = Png()) return png->Height();
  if (const Surface* bitmap = Bitmap()) return bitmap->Height();
  return 0;
}

}  // namespace skin
