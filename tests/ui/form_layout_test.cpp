// The shipped form layout, as the launcher reads it from its resource, and layouts it refuses.
#include "ui/form_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exception.h"
#include "platform/resources.h"

namespace ui {
namespace {

// Parses the layout stored as the RCDATA resource MAIN_FORM of this test program.
FormLayout Shipped() {
  return ParseFormLayout(
      *platform::FindResourceData(platform::ResourceType::kRcData, u"MAIN_FORM"));
}

// Views the text's bytes in place, without a terminating zero.
std::span<const std::byte> Bytes(std::string_view text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

// The table is compared index by index, so it must follow the order of the components in the
// layout. Bars and labels carry tag 1, secondlangBtn carries 100, and StartBtn and FullCheckBtn
// are visible but disabled.
TEST(FormLayout, EveryComponentInLayoutOrderWithPlaceTagAndState) {
  using C = ComponentClass;
  const struct {
    std::u16string_view name;
    ComponentClass kind;
    int left, top, width, height, tag;
    bool visible, enabled;
  } expected[] = {
      {u"background", C::kImage, 0, 0, 849, 645, 0, true, true},
      {u"file_progress", C::kBar, 94, 468, 661, 18, 1, true, true},
      {u"CloseBtn", C::kButton, 772, 149, 14, 14, 0, true, true},
      {u"total_progress", C::kBar, 94, 500, 661, 18, 1, true, true},
      {u"MinBtn", C::kButton, 747, 149, 14, 14, 0, true, true},
      {u"ForumBtn", C::kButton, 719, 8, 47, 33, 0, false, false},
      {u"FbBtn", C::kButton, 740, 620, 15, 15, 0, false, false},
      {u"downloadStatus", C::kLabel, 601, 487, 155, 12, 1, true, true},
      {u"StartBtn", C::kButton, 359, 547, 132, 40, 0, true, false},
      {u"FullCheckBtn", C::kButton, 634, 518, 121, 16, 0, true, false},
      {u"lblStatus", C::kLabel, 94, 515, 542, 17, 1, true, true},
      {u"engBtn", C::kButton, 772, 53, 19, 12, 0, false, false},
      {u"secondlangBtn", C::kButton, 772, 35, 19, 12, 100, false, false},
      {u"speedStatus", C::kLabel, 631, 455, 125, 12, 1, true, true},
      {u"fileProgress", C::kLabel, 94, 451, 120, 17, 1, true, true},
      {u"totalProgress", C::kLabel, 94, 483, 120, 17, 1, true, true},
      {u"WebsiteBtn", C::kButton, 667, 543, 19, 18, 0, true, true},
      {u"AccountBtn", C::kButton, 703, 543, 18, 18, 0, true, true},
      {u"DiscordBtn", C::kButton, 738, 543, 18, 18, 0, true, true},
      {u"Panel1", C::kPanel, 772, 8, 752, 21, 0, false, true},
  };
  const FormLayout layout = Shipped();
  EXPECT_EQ(layout.width, 849);
  EXPECT_EQ(layout.height, 645);
  // Sizes must match before the loop, so that components[i] stays in range.
  ASSERT_EQ(layout.components.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& e = expected[i];
    const ComponentLayout& c = layout.components[i];
    SCOPED_TRACE(std::string(e.name.begin(), e.name.end()));
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.kind, e.kind);
    // All five numbers are compared as one array, so a mismatch shows them all together.
    EXPECT_EQ((std::array{c.left, c.top, c.width, c.height, c.tag}),
              (std::array{e.left, e.top, e.width, e.height, e.tag}));
    EXPECT_EQ(c.visible, e.visible);
    EXPECT_EQ(c.enabled, e.enabled);
  }
}

TEST(FormLayout, LabelFontsBarsAndButtonTimings) {
  const FormLayout layout = Shipped();
  const skin::Rgb grey{129, 131, 134};
  const skin::Rgb gold{184, 173, 140};
  const struct {
    std::u16string_view name;
    int height;
    skin::Rgb colour;
    bool clearType;
    TextAlign align;
    std::u16string_view caption;
  } labels[] = {
      {u"lblStatus", 15, grey, true, TextAlign::kLeft, u"Loading..."},
      {u"downloadStatus", 11, grey, true, TextAlign::kRight, u""},
      {u"speedStatus", 11, grey, true, TextAlign::kRight, u""},
      {u"fileProgress", 15, gold, false, TextAlign::kLeft, u"File Progress"},
      {u"totalProgress", 15, gold, false, TextAlign::kLeft, u"Total Progress"},
  };
  for (const auto& l : labels) {
    // Each label's font height, colour, ClearType flag, alignment and caption; the two status
    // labels start with an empty caption.
    const ComponentLayout& c = layout.Find(l.name);
    EXPECT_EQ(c.font.height, l.height);
    EXPECT_EQ(c.font.colour, l.colour);
    EXPECT_EQ(c.font.clearType, l.clearType);
    EXPECT_EQ(c.align, l.align);
    EXPECT_EQ(c.caption, l.caption);
  }
  // Both bars run to 100 and carry a peak offset of -1.
  for (const auto name : {u"file_progress", u"total_progress"}) {
    EXPECT_EQ(layout.Find(name).max, 100);
    EXPECT_EQ(layout.Find(name).peakOffsetX, -1);
  }
  EXPECT_EQ(layout.Find(u"StartBtn").framesCount, 60u);
  EXPECT_EQ(layout.Find(u"StartBtn").interval, 30u);
  // A picture name is kept as the layout gives it, and an empty name means the layout names no
  // picture.
  EXPECT_EQ(layout.Find(u"CloseBtn").over, u"CLOSE_OVER");
  EXPECT_EQ(layout.Find(u"ForumBtn").up, u"");
  EXPECT_EQ(layout.Find(u"secondlangBtn").disabled, u"LANGUAGE_PL_DISABLED");
}

// Every non-empty name in any of the eight picture fields of any component must be an embedded
// RCDATA resource; empty names are skipped.
TEST(FormLayout, EveryPictureItNamesIsEmbedded) {
  for (const ComponentLayout& c : Shipped().components) {
    for (const auto& name :
         {c.picture, c.over, c.down, c.up, c.disabled, c.background, c.bar, c.peak}) {
      if (name.empty()) continue;
      EXPECT_TRUE(platform::FindResourceData(platform::ResourceType::kRcData, name))
          << std::string(name.begin(), name.end());
    }
  }
}

// In order: an unclosed element, a root that is not form, a width that is not a number, a tag with
// trailing characters, an unknown element, a colour of two parts and a cleartype value that is not
// true or false. Each must throw platform::Exception.
TEST(FormLayout, MalformedLayoutsAreRefusedWithTheirFault) {
  const std::string_view cases[] = {
      "<form width='1' height='1'><image name='a'",
      "<window/>",
      "<form width='wide' height='1'/>",
      "<form width='1' height='1'><button name='b' tag='1x'/></form>",
      "<form width='1' height='1'><slider name='s'/></form>",
      "<form width='1' height='1'><label name='l' colour='1,2'/></form>",
      "<form width='1' height='1'><label name='l' colour='1,2,3' cleartype='yes'/></form>",
  };
  for (const auto text : cases) {
    EXPECT_THROW(ParseFormLayout(Bytes(text)), platform::Exception) << text;
  }
}

}  // namespace
}  // namespace ui
