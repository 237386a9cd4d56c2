// The message box that the launcher draws itself: its layout from the text and the screen, its
// colours and icons, and where OK takes a click.
#include "ui/message_box_picture.h"

#include <gtest/gtest.h>

#include "ui/null_window_system.h"

namespace ui {
namespace {

// Stands in for the X11 backend's FreeType painter, which Windows builds lack: every code unit is
// 7 pixels wide and a line the font's height plus 3, so the layout's numbers are exact. It records
// what it draws and paints nothing.
class FixedTextPainter : public MeasuringTextPainter {
 public:
  void DrawText(skin::Surface& /*target*/, const skin::Rect& box, const skin::Rect& /*clip*/,
                std::u16string_view text, const FontSpec& font, TextAlign align) override {
    drawn.push_back({box, std::u16string(text), font, align});
  }
  int Width(std::u16string_view text, const FontSpec& /*font*/) override {
    return 7 * static_cast<int>(text.size());
  }
  int LineHeight(const FontSpec& font) override { return font.height + 3; }

  std::vector<NullTextPainter::Drawn> drawn;
};

constexpr skin::Rgb kTitleBar{60, 60, 64};
constexpr skin::Rgb kBody{255, 255, 255};
constexpr skin::Rgb kFooter{240, 240, 240};

TEST(MessageBoxPicture, ATitledBoxWithAnIconAndOneLine) {
  FixedTextPainter text;
  const MessageBoxPicture box(text, {u"Short text", u"Caption", platform::MessageIcon::kError},
                              true, 1280, 1024);
  const skin::Surface& pixels = box.Pixels();
  // The least width; the body as high as the icon; OK at the bottom right.
  EXPECT_EQ(pixels.Width(), 240);
  EXPECT_EQ(pixels.Height(), 134);
  const struct {
    int x, y;
    skin::Rgb colour;
  } colours[] = {{5, 5, kTitleBar},
                 {5, 30, kBody},
                 {5, 87, kBody},
                 {5, 88, kFooter},
                 {239, 133, kFooter},
                 {137, 99, {0, 120, 215}},
                 {140, 110, {225, 225, 225}},
                 {31, 55, {232, 17, 35}}};
  for (const auto& c : colours) EXPECT_EQ(pixels.Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
  const struct {
    Point point;
    bool onOk;
  } clicks[] = {{{136, 98}, true},
                {{223, 123}, true},
                {{224, 98}, false},
                {{135, 110}, false},
                {{180, 124}, false}};
  for (const auto& c : clicks) {
    EXPECT_EQ(box.OnOkButton(c.point), c.onOk) << c.point.x << "," << c.point.y;
  }
  ASSERT_EQ(text.drawn.size(), 4u);
  EXPECT_EQ(text.drawn[0].text, u"Caption");
  EXPECT_EQ(text.drawn[0].box, (skin::Rect{8, 4, 232, 24}));
  EXPECT_EQ(text.drawn[0].font.colour, kBody);
  EXPECT_EQ(text.drawn[1].text, u"\u00D7");  // the icon's mark, in the middle of its disc
  EXPECT_EQ(text.drawn[1].box, (skin::Rect{28, 42, 48, 72}));
  EXPECT_EQ(text.drawn[2].text, u"Short text");  // beside the icon, in the middle of its height
  EXPECT_EQ(text.drawn[2].box, (skin::Rect{60, 47, 224, 65}));
  EXPECT_EQ(text.drawn[3].text, u"OK");
  EXPECT_EQ(text.drawn[3].box, (skin::Rect{173, 102, 224, 124}));
}

// With no title of its own and no icon the text starts at the margin; lines wrap to the screen's
// width less the margins, and no more lines are kept than the screen's height holds.
TEST(MessageBoxPicture, AnUntitledBoxWrapsAndCutsToTheScreen) {
  FixedTextPainter text;
  std::u16string words;
  for (int i = 0; i < 60; ++i)
    words += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" ";
  const MessageBoxPicture box(text, {words, u"Caption", platform::MessageIcon::kNone}, false, 400,
                              200);
  // (200 - 78) / 18 lines of eight words, each at most 368 pixels; the last kept ends in "…".
  ASSERT_EQ(text.drawn.size(), 7u);  // six lines and OK
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(text.drawn[i].box.left, 16);
    EXPECT_EQ(text.drawn[i].box.top, 16 + 18 * i);
    EXPECT_LE(text.Width(text.drawn[i].text, {}), 368);
  }
  EXPECT_EQ(text.drawn[0].text, u"worda wordb wordc wordd worde wordf wordg wordh");
  EXPECT_TRUE(text.drawn[5].text.ends_with(u"\u2026"));
  EXPECT_EQ(text.drawn[5].text.size(), 48u);
  EXPECT_EQ(box.Pixels().Width(), 16 + 7 * 48 + 16);
  EXPECT_EQ(box.Pixels().Pixel(5, 5), kBody);    // no title bar
  EXPECT_EQ(box.Pixels().Pixel(31, 55), kBody);  // no icon
}

TEST(MessageBoxPicture, EachKindHasItsIcon) {
  const struct {
    platform::MessageIcon icon;
    skin::Rgb disc;
    std::u16string_view mark;
    skin::Rgb ink;
  } kinds[] = {
      {platform::MessageIcon::kError, {232, 17, 35}, u"\u00D7", {255, 255, 255}},
      {platform::MessageIcon::kWarning, {250, 190, 0}, u"!", {0, 0, 0}},
      {platform::MessageIcon::kInformation, {0, 103, 192}, u"i", {255, 255, 255}},
  };
  for (const auto& kind : kinds) {
    FixedTextPainter text;
    const MessageBoxPicture box(text, {u"Text", u"Caption", kind.icon}, false, 1280, 1024);
    EXPECT_EQ(box.Pixels().Pixel(31, 31), kind.disc);
    ASSERT_EQ(text.drawn.size(), 3u);
    EXPECT_EQ(text.drawn[0].text, kind.mark);
    EXPECT_EQ(text.drawn[0].font.colour, kind.ink);
    EXPECT_EQ(text.drawn[0].font.height, 24);
  }
}

}  // namespace
}  // namespace ui
