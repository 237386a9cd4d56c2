#pragma once
// The pictures of the window's controls: the two progress bars, the small picture buttons of the
// layout, and the two text-bearing buttons of the pack in both languages.
#include <string>
#include <vector>

#include "skin/png_image.h"

namespace skin_generator {

struct BarPictures {
  skin::PngImage background;  // 661 x 18, opaque
  skin::PngImage bar;         // 661 x 18, opaque
  skin::PngImage peak;        // 15 x 18, with alpha
};

enum class BarKind { kFile, kTotal };
BarPictures DrawBar(BarKind kind);

struct ButtonPictures {
  skin::PngImage up;
  skin::PngImage over;
  skin::PngImage down;
  skin::PngImage disabled;
};

enum class Icon { kClose, kMinimise, kWebsite, kAccount, kDiscord, kFacebook };
ButtonPictures DrawIconButton(Icon icon);
// 19 x 12 language tag, e.g. "EN".
ButtonPictures DrawLanguageButton(const std::string& code);

// The full check button, 121 x 16; `down` is not drawn (the pack's up picture serves both).
ButtonPictures DrawFullCheckButton(const std::string& text);

struct StartPictures {
  skin::PngImage disabled;           // 132 x 40
  std::vector<skin::PngImage> up;    // 60 frames of 132 x 40 (also the pressed picture)
  std::vector<skin::PngImage> over;  // 60 frames
};
StartPictures DrawStartButton(const std::string& text);

}  // namespace skin_generator
