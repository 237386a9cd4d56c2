/*
 * Composes a picture progress bar into an off-screen surface on every change. Each setter stores
 * its value and calls Paint. Paint resizes the buffer, draws the background, reveals the matching
 * part of the bar picture, places the peak on the moving edge and lays the decoration on top, then
 * hands the buffer to the sink. The filled length and the rectangles come from the progress
 * geometry functions.
 */
#include "skin/progress_bar.h"

#include <utility>

namespace skin {
namespace {

// Copies the pixels of `area` from `picture` to the same place of `target`, unscaled; the part
// outside either of them is left alone.
void CopyArea(const PngImage& picture, Surface& target, const Rect& area) {
  // Clipped to both the surface and the picture, so a bar picture smaller than the control leaves
  // the rest of the buffer untouched.
  const Rect visible =
      area.Intersect(target.Bounds()).Intersect({0, 0, picture.Width(), picture.Height()});
  const auto channels = static_cast<std::size_t>(picture.Channels());
  for (auto y = static_cast<int>(visible.top); y < visible.bottom; ++y) {
    // The picture's red, green, blue (alpha ignored) to the surface's blue, green, red.
    const std::uint8_t* in = picture.Row(y).data() + visible.left * channels;
    std::uint8_t* out = target.Row(y).data() + visible.left * 3;
    // A straight copy with no blending. SetBar flattens the bar, but a bar filled in place through
    // Bar() keeps its alpha bytes, and this loop skips them.
    for (auto x = visible.left; x < visible.right; ++x, in += channels, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
}

}  // namespace

TALProgressBar::TALProgressBar() = default;

void TALProgressBar::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TALProgressBar::SetProgressDirection(TProgressDirection direction) {
  direction_ = direction;
  Paint();
}

void TALProgressBar::SetBackground(const PngImage& image) {
  background_ = image;
  background_.RemoveTransparency();
  // The background picture, not SetBounds, sets the size that the next Paint resizes the buffer
  // to.
  width_ = background_.Width();
  height_ = background_.Height();
  Paint();
}

void TALProgressBar::SetBar(const PngImage& image) {
  bar_ = image;
  bar_.RemoveTransparency();
  Paint();
}

void TALProgressBar::SetPeak(const PngImage& image) {
  peak_ = image;
  Paint();
}

void TALProgressBar::SetDecoration(const PngImage& image) {
  decoration_ = image;
  Paint();
}

void TALProgressBar::SetPeakX(std::int32_t value) {
  peakX_ = value;
  Paint();
}

void TALProgressBar::SetPeakY(std::int32_t value) {
  peakY_ = value;
  Paint();
}

void TALProgressBar::SetDecorX(std::int32_t value) {
  decorX_ = value;
  Paint();
}

void TALProgressBar::SetDecorY(std::int32_t value) {
  decorY_ = value;
  Paint();
}

void TALProgressBar::SetMin(std::int64_t value) {
  min_ = value;
  Paint();
}

void TALProgressBar::SetMax(std::int64_t value) {
  max_ = value;
  Paint();
}

void TALProgressBar::SetPosition(std::int64_t value) {
  position_ = value;
  Paint();
}

void TALProgressBar::Paint() {
  buffer_.Resize(width_, height_);
  background_.Draw(buffer_, {0, 0, background_.Width(), background_.Height()});
  // This is the same test as FilledLength's precondition, so that function is only reached with
  // position above min and a positive range.
  if (position_ > min_ && max_ > min_) DrawFilledPart();
  decoration_.Draw(buffer_, {decorX_, decorY_, std::int64_t{decorX_} + decoration_.Width(),
                             std::int64_t{decorY_} + decoration_.Height()});
  if (sink_) sink_(buffer_);
}

std::int32_t TALProgressBar::ExtentFilled(std::int64_t position) const {
  const bool horizontal = direction_ == TProgressDirection::pdLeftToRight ||
                          direction_ == TProgressDirection::pdRightToLeft;
  return FilledLength(position, min_, max_, horizontal ? width_ : height_);
}

bool TALProgressBar::LooksTheSameAt(std::int64_t position) const {
  const auto look = [this](std::int64_t at) {
    // A pair of the filled length (-1 when nothing is filled) and whether the bar is full, which
    // decides whether a peak is shown.
    const bool filled = at > min_ && max_ > min_;
    return std::make_pair(filled ? ExtentFilled(at) : -1, filled && at >= max_);
  };
  return look(position) == look(position_);
}

void TALProgressBar::DrawFilledPart() {
  const std::int32_t length = ExtentFilled(position_);
  // Copied unscaled at the same coordinates: the filled rectangle only uncovers the part of the
  // bar picture that lies beneath it.
  CopyArea(bar_, buffer_, FilledRect(direction_, width_, height_, length));
  // A full bar has no moving edge, so it carries no peak.
  if (peak_.Empty() || position_ >= max_) return;
  peak_.Draw(buffer_, PeakRect(direction_, width_, height_, length,
                               {peak_.Width(), peak_.Height(), peakX_, peakY_}));
}

}  // namespace skin
