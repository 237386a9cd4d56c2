// Draws the default skin's pictures: the pack's pictures as <id>.png into OUT/pack, and the
// layout's control pictures by name into OUT/layout. Optionally composes a preview of the whole
// window.
//
//   draw_skin OUT [PREVIEW.png CONTROLS.png]
#include <filesystem>
#include <iostream>
#include <string>

#include "control_pictures.h"
#include "pack_folder.h"
#include "platform/files.h"
#include "preview.h"
#include "skin/frame_strip.h"
#include "skin/pack_ids.h"
#include "window_picture.h"

namespace skin_generator {
namespace {

// Encodes the picture and writes it. A failed write becomes an exception, which main reports.
void Save(const std::filesystem::path& path, const skin::PngImage& picture) {
  if (!platform::WriteWholeFile(path.u16string(), picture.Save())) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// Writes four files named <name>_<state>.png. DrawControlSheet's States reads them back using the
// same suffixes.
void SaveButton(const std::filesystem::path& folder, const std::string& name,
                const ButtonPictures& pictures) {
  Save(folder / (name + "_up.png"), pictures.up);
  Save(folder / (name + "_over.png"), pictures.over);
  Save(folder / (name + "_down.png"), pictures.down);
  Save(folder / (name + "_disabled.png"), pictures.disabled);
}

// `base` offsets every pack id of the language. The other three fields are the texts drawn on its
// tag, its full check button and its start button.
struct Language {
  int base;
  const char* code;
  const char* full_check;
  const char* start;
};

// The second language's ids start skin::kLanguageStride after the first language's ids.
constexpr Language kLanguages[] = {{0, "EN", "FULL CHECK", "START"},
                                   {skin::kLanguageStride, "PL", "SPRAWD\xC5\xB9 PLIKI", "GRAJ"}};

void DrawPack(const std::filesystem::path& folder) {
  // The window picture is shared, so it is written once, outside the language loop.
  Save(PackPicture(folder, skin::kWindowPicture), DrawWindowPicture());
  for (const Language& language : kLanguages) {
    const int check = language.base + skin::kFullCheckPictures;
    // Only the disabled, up and over pictures of the full check button go into the pack.
    const ButtonPictures checkPictures = DrawFullCheckButton(language.full_check);
    Save(PackPicture(folder, check + skin::kDisabledPicture), checkPictures.disabled);
    Save(PackPicture(folder, check + skin::kUpPicture), checkPictures.up);
    Save(PackPicture(folder, check + skin::kOverPicture), checkPictures.over);
    const int start = language.base + skin::kStartPictures;
    const StartPictures startPictures = DrawStartButton(language.start);
    Save(PackPicture(folder, start + skin::kDisabledPicture), startPictures.disabled);
    // Each animation is saved as one frame strip. The control sheet and preview cut it back into
    // 60 frames of 132 x 40, the sizes DrawStartButton draws.
    Save(PackPicture(folder, start + skin::kUpPicture), skin::MakeFrameStrip(startPictures.up));
    Save(PackPicture(folder, start + skin::kOverPicture), skin::MakeFrameStrip(startPictures.over));
  }
}

void DrawLayout(const std::filesystem::path& folder) {
  const struct {
    const char* name;
    Icon icon;
  } icons[] = {{"close", Icon::kClose},     {"minimise", Icon::kMinimise},
               {"website", Icon::kWebsite}, {"account", Icon::kAccount},
               {"discord", Icon::kDiscord}, {"facebook", Icon::kFacebook}};
  for (const auto& icon : icons) SaveButton(folder, icon.name, DrawIconButton(icon.icon));
  for (const Language& language : kLanguages) {
    std::string name = std::string("language_") + language.code;
    // Lower-casing turns "EN" into language_en, the name the control sheet loads.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SaveButton(folder, name, DrawLanguageButton(language.code));
  }
  const struct {
    const char* name;
    BarKind kind;
  } bars[] = {{"file", BarKind::kFile}, {"total", BarKind::kTotal}};
  for (const auto& bar : bars) {
    const BarPictures pictures = DrawBar(bar.kind);
    // These three names are the ones preview's Bar loads back.
    Save(folder / (std::string(bar.name) + "_bar_background.png"), pictures.background);
    Save(folder / (std::string(bar.name) + "_bar.png"), pictures.bar);
    Save(folder / (std::string(bar.name) + "_bar_peak.png"), pictures.peak);
  }
}

}  // namespace
}  // namespace skin_generator

int main(int argc, char** argv) {
  // Exit codes are 2 for wrong arguments, 1 for any exception and 0 on success.
  if (argc != 2 && argc != 4) {
    std::cerr << "usage: draw_skin OUT [PREVIEW.png CONTROLS.png]\n";
    return 2;
  }
  try {
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out / "pack");
    std::filesystem::create_directories(out / "layout");
    // Pack and layout must be written first, because the preview and the sheet load those files
    // back from disk.
    skin_generator::DrawPack(out / "pack");
    skin_generator::DrawLayout(out / "layout");
    if (argc == 4) {
      skin_generator::DrawPreview(out, argv[2]);
      skin_generator::DrawControlSheet(out, argv[3]);
    }
  } catch (const std::exception& error) {
    std::cerr << "draw_skin: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
