// The default skin that ships with the kit: the pack built into the launcher holds every picture
// the window asks for, at the sizes its layout needs, and is exactly what skinpack makes of the
// committed pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/files.h"
#include "skin/image_button.h"
#include "skin/png_pack.h"
#include "testkit/temp_folder.h"
#include "tests/support/recording_message_boxes.h"
#include "tools/skinpack/skinpack.h"

namespace skin {
namespace {

// A path handed in by the build through LAUNCHER_DEFAULT_SKIN. The tests read its layout and pack
// folders and its skin.pack file.
const std::filesystem::path kSkin = LAUNCHER_DEFAULT_SKIN;

// Only pixels that are exactly white and not fully transparent count. A fully transparent white
// pixel is invisible either way.
bool HasPureWhite(const PngImage& image) {
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const Rgba p = image.Pixel(x, y);
      if (p.red == 255 && p.green == 255 && p.blue == 255 && p.alpha > 0) return true;
    }
  }
  return false;
}

PngImage LoadFile(const std::filesystem::path& path) {
  PngImage image;
  image.LoadFromStream(*platform::ReadWholeFile(path.u16string()));
  return image;
}

TEST(DefaultSkin, TheEmbeddedPackHoldsEveryPictureOfBothLanguages) {
  // The embedded pack, opened by id 1. Index -1 gives the window picture.
  const TPngPack pack(std::uint16_t{1});
  PngImage window;
  pack.GetImage(-1, window);
  EXPECT_EQ(window.Width(), 849);
  EXPECT_EQ(window.Height(), 645);
  ASSERT_TRUE(window.HasAlpha());
  // The bottom-left corner pixel, outside the rounded window shape.
  EXPECT_EQ(window.Pixel(0, 644).alpha, 0) << "the corners are outside the window's shape";
  EXPECT_EQ(window.Pixel(424, 500).alpha, 255);
  // The pixel 15 rows above the bottom, at the horizontal centre.
  const int edgeAlpha = window.Pixel(424, 630).alpha;
  EXPECT_GT(edgeAlpha, 0) << "the edges fade out softly";
  EXPECT_LT(edgeAlpha, 255);

  // Offsets 50 to 55 are read at bases 0 and 100, that is ids 50-55 and 150-155, one set per
  // language. The 2400-row pictures are 60 frames of 40 rows for the start button.
  const struct {
    int offset, width, height;
  } pictures[] = {{50, 121, 16}, {51, 121, 16},   {52, 121, 16},
                  {53, 132, 40}, {54, 132, 2400}, {55, 132, 2400}};
  for (const int base : {0, 100}) {
    for (const auto& picture : pictures) {
      SCOPED_TRACE(base + picture.offset);
      PngImage image;
      pack.GetImage(base + picture.offset, image);
      EXPECT_EQ(image.Width(), picture.width);
      EXPECT_EQ(image.Height(), picture.height);
      EXPECT_TRUE(image.HasAlpha());
      EXPECT_FALSE(HasPureWhite(image)) << "pure white is see-through on the foreground layer";
    }
  }
}

// 2400 rows over 60 frames of 40 gives exactly 132 x 40 per frame. A strip of any other size would
// record a message box, so the empty record shows that both languages' strips fit.
TEST(DefaultSkin, StartButtonCutsItsStripsWithoutAMessage) {
  const TPngPack pack(std::uint16_t{1});
  const testing_support::RecordingMessageBoxes boxes;
  TImgBtn start(u"StartBtn", nullptr);
  start.SetBounds(359, 547, 132, 40);
  start.SetFramesCount(60);
  for (const std::int32_t base : {0, 100}) {
    PngImage up;
    pack.GetImage(base + 54, up);
    PngImage over;
    pack.GetImage(base + 55, over);
    start.SetUpPict(Picture(up));
    start.SetOverPict(Picture(over));
    EXPECT_EQ(start.Frames(TImgBtnState::stUp).size(), 60u);
    EXPECT_EQ(start.Frames(TImgBtnState::stOver).size(), 60u);
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

// Each layout button has four pictures, one per state, at the size of its control. Each bar has an
// opaque background and fill of 661 x 18 and a 15 x 18 peak with alpha.
TEST(DefaultSkin, LayoutPicturesHaveTheSizesOfTheirControls) {
  const std::filesystem::path layout = kSkin / "layout";
  const struct {
    const char* name;
    int width, height;
  } buttons[] = {{"close", 14, 14},       {"minimise", 14, 14},   {"website", 19, 18},
                 {"account", 18, 18},     {"discord", 18, 18},    {"facebook", 15, 15},
                 {"language_en", 19, 12}, {"language_pl", 19, 12}};
  for (const auto& button : buttons) {
    for (const char* state : {"_up", "_over", "_down", "_disabled"}) {
      SCOPED_TRACE(std::string(button.name) + state);
      const PngImage image = LoadFile(layout / (std::string(button.name) + state + ".png"));
      EXPECT_EQ(image.Width(), button.width);
      EXPECT_EQ(image.Height(), button.height);
      EXPECT_FALSE(HasPureWhite(image));
    }
  }
  for (const char* bar : {"file", "total"}) {
    SCOPED_TRACE(bar);
    for (const char* part : {"_bar_background.png", "_bar.png"}) {
      const PngImage image = LoadFile(layout / (std::string(bar) + part));
      EXPECT_EQ(image.Width(), 661);
      EXPECT_EQ(image.Height(), 18);
      EXPECT_FALSE(image.HasAlpha()) << part << " is opaque";
    }
    const PngImage peak = LoadFile(layout / (std::string(bar) + "_bar_peak.png"));
    EXPECT_EQ(peak.Width(), 15);
    EXPECT_EQ(peak.Height(), 18);
    EXPECT_TRUE(peak.HasAlpha());
  }
}

// Rebuilds the pack from the committed pictures into a temporary folder and compares it byte for
// byte with the committed skin.pack. The tool's error output is printed on failure.
TEST(DefaultSkin, TheCommittedPackIsWhatSkinpackMakesOfTheCommittedPictures) {
  const testing_support::TempFolder temp;
  const std::u16string built = temp.Text() + u"skin.pack";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(tools::RunSkinpack({u"build", (kSkin / "pack").u16string(), built}, out, err), 0)
      << err.str();
  EXPECT_EQ(*platform::ReadWholeFile(built),
            *platform::ReadWholeFile((kSkin / "skin.pack").u16string()))
      << "run resources/skin/regenerate.sh after changing the pictures";
}

}  // namespace
}  // namespace skin
