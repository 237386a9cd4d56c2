#pragma once
// A picture as a control holds it: nothing, a PNG image, or a plain bitmap (any other graphic).
// The pixels are immutable and shared between copies, so showing a prepared frame costs no pixel
// work.
#include <memory>
#include <variant>

#include "skin/png_image.h"
#include "skin/surface.h"

namespace skin {

class Picture {
 public:
  Picture() = default;
  explicit Picture(PngImage png) : graphic_(std::make_shared<const PngImage>(std::move(png))) {}
  explicit Picture(Surface bitmap) : graphic_(std::make_shared<const Surface>(std::move(bitmap))) {}

  bool Empty() const { return Width() == 0 || Height() == 0; }
  // The PNG image it holds, or null for an empty picture or a bitmap.
  const PngImage* Png() const;
  // The bitmap it holds, or null.
  const Surface* Bitmap() const;
  int Width() const;
  int Height() const;

  // True when both hold the very same pixels (a copy of one picture, not equal content).
  bool SameAs(const Picture& other) const { return graphic_ == other.graphic_; }

 private:
  std::variant<std::monostate, std::shared_ptr<const PngImage>, std::shared_ptr<const Surface>>
      graphic_;
};

}  // namespace skin
