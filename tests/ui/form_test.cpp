// A small form over the null window system: what one paint shows, and how the mouse reaches its
// picture buttons.
#include "ui/form.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/exception.h"
#include "tests/support/recording_message_boxes.h"
#include "ui/null_window_system.h"

namespace ui {
namespace {

// A 40x20 form: a full-size image, one label, the enabled button "go" at (30, 10) and the disabled
// button "off" at (20, 10), which shows DOWN as its disabled picture.
constexpr std::string_view kLayout = R"(
<form width="40" height="20">
  <image name="skin" left="0" top="0" width="40" height="20"/>
  <label name="text" left="2" top="2" width="20" height="8" tag="1" face="Caladea"
         font-height="11" colour="1,2,3" cleartype="true" align="right" caption="Hi"/>
  <button name="go" left="30" top="10" width="4" height="4" picture="UP" up="UP" over="OVER"
          down="DOWN"/>
  <button name="off" left="20" top="10" width="4" height="4" enabled="false" picture="UP"
          up="UP" disabled="DOWN"/>
</form>)";

// Every pixel of the picture gets the same colour.
skin::PngImage Filled(int width, int height, skin::Rgba colour) {
  skin::PngImage image(width, height, true);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, colour);
  }
  return image;
}

class FormTest : public ::testing::Test {
 protected:
  // The members are built in their declared order, so system and layout exist before form takes
  // them. The picture source fills 4x4 pictures per name, and a name missing from its map throws
  // from at(). The skin gets a grey picture with an alpha of 128.
  FormTest() : form(system, layout, u"Test", false) {
    form.CreateComponents(layout, [](std::u16string_view name) {
      static const std::map<std::u16string_view, skin::Rgba> kColours = {
          {u"UP", {0, 0, 255, 255}}, {u"OVER", {0, 255, 0, 255}}, {u"DOWN", {255, 0, 0, 255}}};
      return Filled(4, 4, kColours.at(name));
    });
    form.Image(u"skin").SetPicture(Filled(40, 20, {10, 10, 10, 128}));
    form.Button(u"go").Button().SetOnClick([this] { ++clicks; });
  }
  // Reads the colour of a pixel from the screen that the null window system keeps for the form's
  // window.
  skin::Rgb Shown(int x, int y) { return system.Get(form.Window()).screen.Pixel(x, y); }

  NullWindowSystem system;
  FormLayout layout = ParseFormLayout(std::as_bytes(std::span(kLayout.data(), kLayout.size())));
  Form form;
  int clicks = 0;
};

TEST_F(FormTest, APaintComposesWhiteThenEachComponentInOrder) {
  // Building the form has already asked for a repaint.
  EXPECT_FALSE(system.Get(form.Window()).invalidated.empty());
  form.OnPaint({0, 0, 40, 20});
  // The half-transparent skin over the form's white, the button's opaque picture over both.
  EXPECT_EQ(Shown(0, 0), (skin::Rgb{132, 132, 132}));
  // (31, 11) lies inside go's 4x4 square from (30, 10), which shows UP, blue.
  EXPECT_EQ(Shown(31, 11), (skin::Rgb{0, 0, 255}));
  ASSERT_EQ(system.text.drawn.size(), 1u);
  const auto& drawn = system.text.drawn[0];
  EXPECT_EQ(drawn.text, u"Hi");
  // The box is given by its edges: left 2 plus width 20 gives 22, top 2 plus height 8 gives 10.
  EXPECT_EQ(drawn.box, (skin::Rect{2, 2, 22, 10}));
  EXPECT_EQ(drawn.align, TextAlign::kRight);
  EXPECT_EQ(drawn.font.face, u"Caladea");
}

TEST_F(FormTest, APartialPaintDrawsOnlyWhatTouchesItAtItsPlace) {
  form.OnPaint({0, 0, 40, 20});  // the first paint takes the whole form that is asked for
  system.text.drawn.clear();
  // Gives go its down picture, red, with no mouse involved.
  form.Button(u"go").Button().SetPicture(form.Button(u"go").Button().DownPict());
  // The area covers only part of go and none of the label, which spans (2, 2) to (22, 10).
  form.OnPaint({30, 10, 32, 12});
  EXPECT_TRUE(system.text.drawn.empty());  // the label lies elsewhere
  EXPECT_EQ(Shown(31, 11), (skin::Rgb{255, 0, 0}));
}

TEST_F(FormTest, TheMouseHoversPressesAndClicksAnEnabledButton) {
  skin::TImgBtn& go = form.Button(u"go").Button();
  form.OnMouseMove({31, 11});
  EXPECT_EQ(go.State(), skin::TImgBtnState::stOver);
  form.OnMouseDown(MouseButton::kLeft, {31, 11});
  EXPECT_EQ(go.State(), skin::TImgBtnState::stDown);
  // Released at (32, 12), still on the button, so the press counts as one click.
  form.OnMouseUp(MouseButton::kLeft, {32, 12});
  EXPECT_EQ(clicks, 1);
  // Pressed on the button, released elsewhere: the button hears the release and does not click.
  form.OnMouseDown(MouseButton::kLeft, {31, 11});
  form.OnMouseUp(MouseButton::kLeft, {5, 5});
  EXPECT_EQ(clicks, 1);
  // Moving off the button returns it to up, and so does the mouse leaving the form after a hover.
  form.OnMouseMove({5, 5});
  EXPECT_EQ(go.State(), skin::TImgBtnState::stUp);
  form.OnMouseMove({31, 11});
  form.OnMouseLeave();
  EXPECT_EQ(go.State(), skin::TImgBtnState::stUp);
}

// The mouse leaves the disabled state and Pressed() untouched, and a paint shows its disabled
// picture, DOWN, red.
TEST_F(FormTest, ADisabledButtonGetsNoMouseAndShowsItsDisabledPicture) {
  skin::TImgBtn& off = form.Button(u"off").Button();
  form.OnMouseMove({21, 11});
  form.OnMouseDown(MouseButton::kLeft, {21, 11});
  EXPECT_EQ(off.State(), skin::TImgBtnState::stDisabled);
  EXPECT_FALSE(off.Pressed());
  form.OnPaint({0, 0, 40, 20});
  EXPECT_EQ(Shown(21, 11), (skin::Rgb{255, 0, 0}));
}

TEST_F(FormTest, TimersReachTheirButtons) {
  const auto& timers = system.Get(form.Window()).timers;
  const TimerId goTimer = form.Button(u"go").Timer();
  // go's timer is registered with the window system with the value 1000.
  EXPECT_EQ(timers.at(goTimer), 1000u);
  form.OnTimer(goTimer);
  // The tick readies the frames of go only; off's frames stay unready.
  EXPECT_TRUE(form.Button(u"go").Button().FramesReady());
  EXPECT_FALSE(form.Button(u"off").Button().FramesReady());
  // Freeing the components removes every timer they registered.
  form.FreeComponents();
  EXPECT_TRUE(system.Get(form.Window()).timers.empty());
}

// What the window system is given is the form's handlers behind a guard: an exception of a click
// handler becomes the standard exception box, titled with the form's caption, and the form takes
// the next events as before.
TEST_F(FormTest, AnExceptionOfAHandlerIsReportedAtTheSystemsEdgeAndTheFormGoesOn) {
  // The recorder collects the boxes shown while it lives, instead of real ones.
  const testing_support::RecordingMessageBoxes boxes;
  form.Button(u"go").Button().SetOnClick([this] {
    if (++clicks == 1) throw platform::Exception(u"No component X");
  });
  // These are the events that the window system holds for the form, the guarded path, and not the
  // form's own handlers.
  WindowEvents& edge = *system.Get(form.Window()).events;
  for (int click = 0; click < 2; ++click) {
    edge.OnMouseMove({31, 11});
    edge.OnMouseDown(MouseButton::kLeft, {31, 11});
    edge.OnMouseUp(MouseButton::kLeft, {31, 11});
  }
  // The second click runs normally after the first threw, and only the first produces a box. The
  // message gains a full stop and the box takes the title "Test" from the form's caption.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(boxes.Boxes(), (std::vector<testing_support::RecordedMessageBox>{
                               {u"No component X.", u"Test", platform::MessageIcon::kError}}));
  edge.OnPaint({0, 0, 40, 20});
  // Despite the exception, the release left go showing its up picture.
  EXPECT_EQ(Shown(31, 11), (skin::Rgb{0, 0, 255}));  // released: the up picture
}

TEST(DecodingOnce, AsksItsSourceOncePerNameAndGivesTheSamePictureEachTime) {
  std::map<std::u16string, int> asked;
  // Each picture is as wide as its name is long, so the widths show which name each result belongs
  // to.
  const PictureSource pictures = DecodingOnce([&asked](std::u16string_view name) {
    ++asked[std::u16string(name)];
    return Filled(static_cast<int>(name.size()), 1, {1, 2, 3, 255});
  });
  for (const std::u16string_view name : {u"AB", u"ABC", u"AB", u"ABC", u"AB"}) {
    EXPECT_EQ(pictures(name).Width(), static_cast<int>(name.size()));
  }
  // "AB" was asked for three times and "ABC" twice, yet the source heard of each name only once.
  EXPECT_EQ(asked, (std::map<std::u16string, int>{{u"AB", 1}, {u"ABC", 1}}));
}

}  // namespace
}  // namespace ui
