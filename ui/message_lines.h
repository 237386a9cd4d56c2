#pragma once
// The lines a message box of the launcher's own shows (the X11 backend draws its boxes itself; the
// system's box does this on Windows): the text's own line breaks, long lines wrapped to the box's
// width, and no more lines than the screen has room for.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The width of a text in pixels, as the box's font draws it.
using TextWidth = std::function<int(std::u16string_view)>;

struct LineLimits {
  int width = 0;  // pixels a line may take
  int count = 0;  // lines the box may hold, at least 1
};

// Splits `text` at each line break ("\r\n" or "\n") and each line wider than the limit before the
// last word that fits, or, for a word wider than the limit alone, after the last character that
// fits (at least one). The spaces at a wrap are dropped. Past the count, the last line kept ends
// in an ellipsis (U+2026).
std::vector<std::u16string> MessageLines(std::u16string_view text, const LineLimits& limits,
                                         const TextWidth& width);

}  // namespace ui
