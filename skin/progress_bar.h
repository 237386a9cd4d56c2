#pragma once
// TALProgressBar: a windowless progress bar drawn entirely from pictures (background, the bar of
// which the filled part is revealed, a peak riding on the moving edge, a decoration over all).
// Every paint is composed in `buffer`, which a window backend copies to the screen as it is.
//
// Used on the window's thread only. No setter clamps or orders anything; each stores its value and
// repaints at once.
#include <cstdint>
#include <functional>

#include "skin/png_image.h"
#include "skin/progress_geometry.h"
#include "skin/surface.h"

namespace skin {

class TALProgressBar {
 public:
  // Receives the composed buffer at the end of every paint.
  using PaintSink = std::function<void(const Surface& buffer)>;

  TALProgressBar();

  // Where paints go; without a sink a paint only composes the buffer.
  void SetPaintSink(PaintSink sink) { sink_ = std::move(sink); }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Places the control on its parent, as a layout does; the platform repaints it afterwards.
  void SetBounds(int left, int top, int width, int height);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  TProgressDirection Direction() const { return direction_; }
  void SetProgressDirection(TProgressDirection direction);

  // The owned images. A layout may fill them in place, without the setters' flattening and
  // resizing; the next paint shows them.
  PngImage& Background() { return background_; }
  PngImage& Bar() { return bar_; }
  PngImage& Peak() { return peak_; }
  PngImage& Decoration() { return decoration_; }

  // Copies the picture, flattens its transparency and takes its size as the control's size.
  void SetBackground(const PngImage& image);
  // Copies the picture and flattens its transparency.
  void SetBar(const PngImage& image);
  // Copy the picture with its transparency.
  void SetPeak(const PngImage& image);
  void SetDecoration(const PngImage& image);

  std::int32_t PeakOffsetX() const { return peakX_; }
  std::int32_t PeakOffsetY() const { return peakY_; }
  std::int32_t DecorationOffsetX() const { return decorX_; }
  std::int32_t DecorationOffsetY() const { return decorY_; }
  void SetPeakX(std::int32_t value);
  void SetPeakY(std::int32_t value);
  void SetDecorX(std::int32_t value);
  void SetDecorY(std::int32_t value);

  std::int64_t Min() const { return min_; }
  std::int64_t Max() const { return max_; }
  std::int64_t Position() const { return position_; }
  void SetMin(std::int64_t value);
  void SetMax(std::int64_t value);
  void SetPosition(std::int64_t value);
  // True when the bar at `position` shows what it shows at its own position (the same filled
  // length, peak or no peak): a caller that moves it often may leave such steps unpainted.
  bool LooksTheSameAt(std::int64_t position) const;

  // Composes the control into the buffer and hands it to the sink. Called by every setter and by
  // the platform whenever the area needs painting.
  void Paint();
  // The last composition. Pixels that the background does not cover keep what they held.
  const Surface& Buffer() const { return buffer_; }

 private:
  void DrawFilledPart();
  std::int32_t ExtentFilled(std::int64_t position) const;

  PaintSink sink_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 200;
  int height_ = 20;
  bool visible_ = true;
  bool enabled_ = true;
  TProgressDirection direction_ = TProgressDirection::pdLeftToRight;
  PngImage background_;
  PngImage bar_;
  PngImage decoration_;
  PngImage peak_;
  std::int32_t decorX_ = 0;
  std::int32_t decorY_ = 0;
  std::int32_t peakX_ = 0;
  std::int32_t peakY_ = 0;
  std::int64_t min_ = 0;
  std::int64_t max_ = 100;
  std::int64_t position_ = 0;
  Surface buffer_;
};

}  // namespace skin
