#include "ui/x11_message_dialog.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>

#include "ui/x11_window_properties.h"

namespace ui::x11 {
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
      const double cover = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
      if (cover <= 0) continue;
      const int px = static_cast<int>(x);
      const int py = static_cast<int>(y);
      surface.SetPixel(px, py, Mix(surface.Pixel(px, py), colour, cover));
    }
  }
}

// `line` in the middle of `box`.
void Centred(FreeTypeTextPainter& text, skin::Surface& surface, const skin::Rect& box,
             std::u16string_view line, const FontSpec& font) {
  const int left = static_cast<int>(box.left + (box.Width() - text.Width(line, font)) / 2);
  const int top = static_cast<int>(box.top + (box.Height() - text.LineHeight(font)) / 2);
  text.DrawText(surface, {left, top, box.right, box.bottom}, box, line, font, TextAlign::kLeft);
}

// The system's icons of the four kinds, drawn: a red disc with a cross for errors, an amber one
// with "!" for warnings, a blue one with "i" for information.
void PaintIcon(FreeTypeTextPainter& text, skin::Surface& surface, const skin::Rect& box,
               platform::MessageIcon icon) {
  struct Look {
    skin::Rgb disc;
    skin::Rgb mark;
    std::u16string_view glyph;
  };
  Look look{{232, 17, 35}, kWhite, u"\u00D7"};
  if (icon == platform::MessageIcon::kNone) return;
  if (icon == platform::MessageIcon::kWarning) look = {{250, 190, 0}, {0, 0, 0}, u"!"};
  if (icon == platform::MessageIcon::kInformation) look = {{0, 103, 192}, kWhite, u"i"};
  Disc(surface, box, look.disc);
  Centred(text, surface, box, look.glyph, Font(24, look.mark));
}

}  // namespace

MessageDialog::MessageDialog(Display* display, FreeTypeTextPainter& text,
                             const MessageText& message, Window owner, bool titled)
    : display_(display) {
  Layout(text, message, titled);
  Paint(text, message);
  CreateWindow(owner, message.caption);
}

MessageDialog::~MessageDialog() {
  XFreeGC(display_, gc_);
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

// The lines wrap to a box that fits the screen; a text too long for it is cut.
LineLimits MessageDialog::Limits(int textLeft) const {
  const int screen = DefaultScreen(display_);
  const int chrome = title_height_ + 2 * kMargin + 20 + kButtonHeight;
  return {std::min(kWidestText, DisplayWidth(display_, screen) - textLeft - kMargin),
          std::max(1, (DisplayHeight(display_, screen) - chrome) / line_height_)};
}

void MessageDialog::Layout(FreeTypeTextPainter& text, const MessageText& message, bool titled) {
  const FontSpec font = Font(15, {});
  const bool icon = message.icon != platform::MessageIcon::kNone;
  const int textLeft = kMargin + (icon ? kIconSize + 12 : 0);
  title_height_ = titled ? 24 : 0;
  line_height_ = std::max(text.LineHeight(font), 17);
  const auto width = [&text, &font](std::u16string_view line) { return text.Width(line, font); };
  lines_ = MessageLines(message.text, Limits(textLeft), width);
  int widest = 0;
  for (const std::u16string& line : lines_) widest = std::max(widest, width(line));
  const int textHeight = line_height_ * static_cast<int>(lines_.size());
  const int bodyHeight = std::max(icon ? kIconSize : 0, textHeight);
  const int top = title_height_ + kMargin;
  const int boxWidth = std::max(textLeft + widest + kMargin, kMinimumWidth);
  icon_box_ = {kMargin, top, kMargin + kIconSize, top + kIconSize};
  const int textTop = top + (bodyHeight - textHeight) / 2;
  text_box_ = {textLeft, textTop, boxWidth - kMargin, textTop + textHeight};
  const int buttonTop = top + bodyHeight + kMargin + 10;
  const int buttonLeft = boxWidth - kMargin - kButtonWidth;
  button_ = {buttonLeft, buttonTop, buttonLeft + kButtonWidth, buttonTop + kButtonHeight};
  pixels_ = skin::Surface(boxWidth, buttonTop + kButtonHeight + 10);
}

void MessageDialog::Paint(FreeTypeTextPainter& text, const MessageText& message) {
  const skin::Rect all = pixels_.Bounds();
  Fill(pixels_, all, kBody);
  Fill(pixels_, {0, button_.top - 10, all.right, all.bottom}, kFooter);
  Fill(pixels_, {0, 0, all.right, title_height_}, kTitleBar);
  if (title_height_ > 0) {
    text.DrawText(pixels_, {8, 4, all.right - 8, title_height_}, all, message.caption,
                  Font(15, kWhite), TextAlign::kLeft);
  }
  PaintIcon(text, pixels_, icon_box_, message.icon);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto top = text_box_.top + static_cast<int>(i) * line_height_;
    text.DrawText(pixels_, {text_box_.left, top, text_box_.right, top + line_height_}, all,
                  lines_[i], Font(15, {}), TextAlign::kLeft);
  }
  // The default button: an accent frame around a light face.
  Fill(pixels_, button_, {0, 120, 215});
  Fill(pixels_, {button_.left + 2, button_.top + 2, button_.right - 2, button_.bottom - 2},
       {225, 225, 225});
  Centred(text, pixels_, button_, u"OK", Font(15, {}));
}

void MessageDialog::CreateWindow(Window owner, const std::u16string& caption) {
  const int screen = DefaultScreen(display_);
  const auto width = static_cast<unsigned>(pixels_.Width());
  const auto height = static_cast<unsigned>(pixels_.Height());
  const int left = (DisplayWidth(display_, screen) - pixels_.Width()) / 2;
  const int top = (DisplayHeight(display_, screen) - pixels_.Height()) / 2;
  window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), left, top, width, height, 0,
                                0, WhitePixel(display_, screen));
  XSelectInput(
      display_, window_,
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  SetWindowTitle(display_, window_, caption);
  if (owner != None) XSetTransientForHint(display_, window_, owner);
  SetAtomProperty(display_, window_, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
  SetAtomProperty(display_, window_, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
  XSizeHints size{};
  size.flags = USPosition | PPosition | PMinSize | PMaxSize;
  size.min_width = size.max_width = pixels_.Width();
  size.min_height = size.max_height = pixels_.Height();
  XSetWMNormalHints(display_, window_, &size);
  Atom close = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display_, window_, &close, 1);
  XMapRaised(display_, window_);
  XFlush(display_);
}

void MessageDialog::Handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      PutSurface(display_, window_, gc_, DefaultVisual(display_, DefaultScreen(display_)),
                 DefaultDepth(display_, DefaultScreen(display_)), pixels_,
                 {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                  event.xexpose.y + event.xexpose.height});
      break;
    case MapNotify:
      // The keyboard comes to the box, as it does to a system's message box.
      XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
      break;
    case KeyPress:
      OnKey(event.xkey);
      break;
    case ButtonPress:
      pressed_ = OnButton(event.xbutton);
      break;
    case ButtonRelease:
      dismissed_ = dismissed_ || (pressed_ && OnButton(event.xbutton));
      pressed_ = false;
      break;
    case ClientMessage:
      dismissed_ = true;  // the window manager's close: the only protocol the box takes part in
      break;
    default:
      break;
  }
}

void MessageDialog::OnKey(const XKeyEvent& event) {
  XKeyEvent key = event;
  const KeySym symbol = XLookupKeysym(&key, 0);
  if (symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_Escape || symbol == XK_space)
    dismissed_ = true;
}

bool MessageDialog::OnButton(const XButtonEvent& event) const {
  return event.button == Button1 && event.x >= button_.left && event.x < button_.right &&
         event.y >= button_.top && event.y < button_.bottom;
}

}  // namespace ui::x11
