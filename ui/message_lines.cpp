#include "ui/message_lines.h"

#include "platform/invariant.h"

namespace ui {
namespace {

constexpr std::u16string_view kEllipsis = u"\u2026";

bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// How many code units of the start of `line` fit `limit` pixels: at least one character, never
// half of a surrogate pair.
std::size_t FittingLength(std::u16string_view line, int limit, const TextWidth& width) {
  std::size_t fits = 0;
  for (std::size_t end = 1; end <= line.size(); ++end) {
    if (end < line.size() && IsLowSurrogate(line[end])) continue;
    if (fits > 0 && width(line.substr(0, end)) > limit) break;
    fits = end;
  }
  return fits;
}

// Where a line too wide for `limit` wraps: at the last space that ends a fitting start with a word
// in it, else inside the first word.
std::size_t WrapPoint(std::u16string_view line, int limit, const TextWidth& width) {
  const std::size_t fits = FittingLength(line, limit, width);
  const std::size_t space = line.substr(0, fits + 1).rfind(u' ');
  const std::size_t word = line.find_first_not_of(u' ');
  return space != std::u16string_view::npos && word < space ? space : fits;
}

void AppendWrapped(std::u16string_view line, int limit, const TextWidth& width,
                   std::vector<std::u16string>& lines) {
  while (width(line) > limit) {
    const std::size_t cut = WrapPoint(line, limit, width);
    const std::u16string_view piece = line.substr(0, cut);
    lines.emplace_back(piece.substr(0, piece.find_last_not_of(u' ') + 1));
    const std::size_t next = line.find_first_not_of(u' ', cut);
    if (next == std::u16string_view::npos) return;
    line.remove_prefix(next);
  }
  lines.emplace_back(line);
}

// Drops the lines past `limits.count`; the last one kept ends in an ellipsis, within the width.
void Cut(std::vector<std::u16string>& lines, const LineLimits& limits, const TextWidth& width) {
  if (lines.size() <= static_cast<std::size_t>(limits.count)) return;
  lines.resize(static_cast<std::size_t>(limits.count));
  std::u16string& last = lines.back();
  while (!last.empty() && width(last + std::u16string(kEllipsis)) > limits.width) {
    const bool pair = IsLowSurrogate(last.back()) && last.size() >= 2;
    last.resize(last.size() - (pair ? 2 : 1));
  }
  last += kEllipsis;
}

}  // namespace

std::vector<std::u16string> MessageLines(std::u16string_view text, const LineLimits& limits,
                                         const TextWidth& width) {
  LAUNCHER_CHECK(u"message_lines", limits.count >= 1);
  std::vector<std::u16string> lines;
  for (;;) {
    const std::size_t end = text.find(u'\n');
    std::u16string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    AppendWrapped(line, limits.width, width, lines);
    if (end == std::u16string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  Cut(lines, limits, width);
  return lines;
}

}  // namespace ui
