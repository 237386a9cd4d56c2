/*
 * Lays out and paints a self-drawn message box into one surface: the constructor computes the
 * wrapped lines and the icon, text and button rectangles for the screen size, then paints them.
 * The backend reads the finished pixels and tests clicks against the button's rectangle.
 */
#include "ui/message_box_picture.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kMinimumWidth = 240;
constexpr int kWidestText = 600;  // longer lines wrap, as the system's boxes do
constexpr skin::Rgb kBody{255, 255, 255};
constexpr skin::Rgb kFooter{240, 240, 240};
constexpr skin::Rgb kTitleBar{60, 60, 64};
constexpr skin::Rgb kWhite{255, 255, 255};

FontSpec Font(int height, skin::Rgb colour) {
  return FontSpec{u"", height, colour, true};  // the launcher's installed font
}

void Fill(skin::Surface& surface, const skin::Rect& area, skin::Rgb colour) {
  const skin::Rect inside = area.Intersect(surface.Bounds());
  for (auto y = inside.top; y < inside.bottom; ++y) {
    for (auto x = inside.left; x < inside.right; ++x) {
      surface.SetPixel(static_cast<int>(x), static_cast<int>(y), colour);
    }
  }
}

skin::Rgb Mix(skin::Rgb below, skin::Rgb colour, double cover) {
  const auto mix = [cover](int b, int c) {
    return static_cast<std::uint8_t>(std::lround(b + (c - b) * cover));
  };
  return {mix(below.red, colour.red), mix(below.green, colour.green), mix(below.blue, colour.blue)};
}

// A disc with a soft edge of one pixel, filling `box`.
void Disc(skin::Surface& surface, const skin::Rect& box, skin::Rgb colour) {
  const double radius = static_cast<double>(box.Width()) / 2;
  for (auto y = box.top; y < box.bottom; ++y) {
    for (auto x = box.left; x < box.right; ++x) {
      const double dx = static_cast<double>(x - box.left) + 0.5 - radius;
      const double dy = static_cast<double>(y - box.top) + 0.5 - radius;
      // Cover is how far the pixel's centre lies inside radius + 0.5, clamped to 0..1; the radius
      // comes from the width alone. Width 32, radius 16: a centre 15.5 away is fully covered, 16
      // away half, 16.5 or more not at all.
      const double cover = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
      if (cover <= 0) continue;
      const int px = static_cast<int>(x);
      const int py = static_cast<int>(y);
      surface.SetPixel(px, py, Mix(surface.Pixel(px, py), colour, cover));
    }
  }
}

// `line` in the middle of `box`.
void Centred(MeasuringTextPainter& text, skin::Surface& surface, const skin::Rect& box,
             std::u16string_view line, const FontSpec& font) {
  // Integer division floors the offsets; a line wider than the box gets a left edge before
  // box.left, and `box` as the clip keeps it from drawing outside.
  const int left = static_cast<int>(box.left + (box.Width() - text.Width(line, font)) / 2);
  const int top = static_cast<int>(box.top + (box.Height() - text.LineHeight(font)) / 2);
  text.DrawText(surface, {left, top, box.right, box.bottom}, box, line, font, TextAlign::kLeft);
}

// The system's icons of the four kinds, drawn: a red disc with a cross for errors, an amber one
// with "!" for warnings, a blue one with "i" for information.
void PaintIcon(MeasuringTextPainter& text, skin::Surface& surface, const skin::Rect& box,
               platform::MessageIcon icon) {
  struct Look {
    skin::Rgb disc;
    skin::Rgb mark;
    std::u16string_view glyph;
  };
  // The red cross is the default, so any kind other than warning and information gets it; kNone
  // draws nothing.
  Look look{{232, 17, 35}, kWhite, u"\u00D7"};
  if (icon == platform::MessageIcon::kNone) return;
  if (icon == platform::MessageIcon::kWarning) look = {{250, 190, 0}, {0, 0, 0}, u"!"};
  if (icon == platform::MessageIcon::kInformation) look = {{0, 103, 192}, kWhite, u"i"};
  Disc(surface, box, look.disc);
  Centred(text, surface, box, look.glyph, Font(24, look.mark));
}

}  // namespace

MessageBoxPicture::MessageBoxPicture(MeasuringTextPainter& text, const MessageText& message,
                                     bool titled, int screenWidth, int screenHeight)
    : titleHeight_(titled ? 24 : 0) {
  // titleHeight_ is set before Layout because Limits and the top offset read it; Layout must
  // precede Paint, which draws into the surface and rectangles Layout made.
  Layout(text, message, screenWidth, screenHeight);
  Paint(text, message);
}

bool MessageBoxPicture::OnOkButton(Point point) const {
  return point.x >= button_.left && point.x < button_.right && point.y >= button_.top &&
         point.y < button_.bottom;
}

// The lines wrap to a box that fits the screen; a text too long for it is cut.
LineLimits MessageBoxPicture::Limits(int textLeft, int screenWidth, int screenHeight) const {
  // Everything in the box's height but the text, matching Layout: title, two margins, 10 px on
  // each side of the footer's button, the button. Titled on a 768-pixel screen with 17-pixel
  // lines: chrome 102, so at most 39 lines.
  const int chrome = titleHeight_ + 2 * kMargin + 20 + kButtonHeight;
  return {std::min(kWidestText, screenWidth - textLeft - kMargin),
          std::max(1, (screenHeight - chrome) / lineHeight_)};
}

void MessageBoxPicture::Layout(MeasuringTextPainter& text, const MessageText& message,
                               int screenWidth, int screenHeight) {
  const FontSpec font = Font(15, {});
  const bool icon = message.icon != platform::MessageIcon::kNone;
  const int textLeft = kMargin + (icon ? kIconSize + 12 : 0);
  // Lines are at least 17 px tall; set before Limits, which divides by it.
  lineHeight_ = std::max(text.LineHeight(font), 17);
  const auto width = [&text, &font](std::u16string_view line) { return text.Width(line, font); };
  lines_ = MessageLines(message.text, Limits(textLeft, screenWidth, screenHeight), width);
  int widest = 0;
  for (const std::u16string& line : lines_) widest = std::max(widest, width(line));
  const int textHeight = lineHeight_ * static_cast<int>(lines_.size());
  // The text is centred vertically against the icon: one 17-pixel line beside the 32-pixel icon
  // starts 7 px lower ((32 - 17) / 2).
  const int bodyHeight = std::max(icon ? kIconSize : 0, textHeight);
  const int top = titleHeight_ + kMargin;
  const int boxWidth = std::max(textLeft + widest + kMargin, kMinimumWidth);
  iconBox_ = {kMargin, top, kMargin + kIconSize, top + kIconSize};
  const int textTop = top + (bodyHeight - textHeight) / 2;
  textBox_ = {textLeft, textTop, boxWidth - kMargin, textTop + textHeight};
  const int buttonTop = top + bodyHeight + kMargin + 10;
  const int buttonLeft = boxWidth - kMargin - kButtonWidth;
  button_ = {buttonLeft, buttonTop, buttonLeft + kButtonWidth, buttonTop + kButtonHeight};
  // The height ends 10 px below the button, the same extent Limits counts.
  pixels_ = skin::Surface(boxWidth, buttonTop + kButtonHeight + 10);
}

void MessageBoxPicture::Paint(MeasuringTextPainter& text, const MessageText& message) {
  const skin::Rect all = pixels_.Bounds();
  Fill(pixels_, all, kBody);
  // Order matters: the footer band from 10 px above the button down, then the title bar, overwrite
  // the body fill; untitled, the title bar has zero height.
  Fill(pixels_, {0, button_.top - 10, all.right, all.bottom}, kFooter);
  Fill(pixels_, {0, 0, all.right, titleHeight_}, kTitleBar);
  if (titleHeight_ > 0) {
    text.DrawText(pixels_, {8, 4, all.right - 8, titleHeight_}, all, message.caption,
                  Font(15, kWhite), TextAlign::kLeft);
  }
  PaintIcon(text, pixels_, iconBox_, message.icon);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto top = textBox_.top + static_cast<int>(i) * lineHeight_;
    text.DrawText(pixels_, {textBox_.left, top, textBox_.right, top + lineHeight_}, all, lines_[i],
                  Font(15, {}), TextAlign::kLeft);
  }
  // The default button: an accent frame around a light face.
  Fill(pixels_, button_, {0, 120, 215});
  // Insetting 2 px on each side leaves the accent fill as a 2-pixel frame.
  Fill(pixels_, {button_.left + 2, button_.top + 2, button_.right - 2, button_.bottom - 2},
       {225, 225, 225});
  Centred(text, pixels_, button_, u"OK", Font(15, {}));
}

}  // namespace ui
