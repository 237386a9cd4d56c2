#pragma once
// Both layers of the launcher's window over the null window system, built as the program entry
// builds them, with a string table of two blocks and settings that point the update run at a
// closed port of 127.0.0.1 (its list fetch fails at once, for real).
#include <map>
#include <memory>

#include "app/language_texts.h"
#include "app/main_form.h"
#include "app/settings.h"
#include "skin/pack_ids.h"
#include "testkit/temp_folder.h"
#include "tests/support/recording_message_boxes.h"
#include "ui/null_window_system.h"
#include "ui/window_ui_thread.h"

namespace app::testing {

// The second block: texts 102, 104 and 105 mark the argument's place with "%s".
inline std::map<std::uint32_t, std::u16string> TwoBlocks() {
  std::map<std::uint32_t, std::u16string> table;
  const auto& english = EnglishTexts();
  for (std::uint32_t id = 0; id < english.size(); ++id) table[id] = english[id];
  const char16_t* second[] = {u"Caladea|Caladea",
                              u"Sprawdzanie plik\u00F3w, prosz\u0119 czeka\u0107...",
                              u"Sprawdzanie %s",
                              u"Nie uda\u0142o si\u0119 zaktualizowa\u0107 plik\u00F3w",
                              u"Pobieranie %s",
                              u"Rozpakowywanie %s",
                              u"Pobieranie zako\u0144czone",
                              u"Wszystkie pliki s\u0105 aktualne",
                              u"Pobieranie listy aktualizacji",
                              u"Aktualizacja nieudana",
                              u"Wczytywanie...",
                              u"Post\u0119p pliku",
                              u"Post\u0119p ca\u0142o\u015Bci"};
  for (std::uint32_t i = 0; i < std::size(second); ++i) table[100 + i] = second[i];
  return table;
}

// Picture `id` of the embedded image pack.
inline skin::PngImage PackImage(std::int32_t id) {
  skin::TPngPack pack(skin::kImagePackResource);
  skin::PngImage image;
  pack.GetImage(id, image);
  return image;
}

inline ui::FormLayout ShippedLayout() {
  const auto bytes = platform::FindResourceData(platform::ResourceType::kRcData, u"MAIN_FORM");
  return ui::ParseFormLayout(*bytes);
}

class WindowFixture {
 public:
  explicit WindowFixture(std::map<std::uint32_t, std::u16string> table = TwoBlocks())
      : table_(std::move(table)),
        context_{system,
                 uiThread,
                 layers,
                 random,
                 [this](std::uint32_t id) {
                   const auto found = table_.find(id);
                   return found == table_.end() ? std::u16string() : found->second;
                 },
                 Branding{u"Zentora", u"https://zentora.test/",
                          u"https://zentora.test/Registration", u"https://discord.test/invite",
                          u"https://facebook.test/zentora", u"", u"https://zentora.test/news"},
                 ShippedLayout(),
                 ui::ResourcePicture,
                 folder.Text() + u"launcher",
                 folder.Text(),
                 [] {
                   AppSettings = Settings();
                   AppSettings.address = u"http://127.0.0.1:1/";
                   AppSettings.gameExecutable = u"Game Folder/game one.exe";
                 }} {
    system.SetWakeHandler([this] { uiThread.Drain(); });
    // A test never depends on how fast the run ends: only the test of that path shortens it.
    context_.runStopWait = std::chrono::hours(1);
  }
  ~WindowFixture() { Close(); }

  // Steps 3 and 4 of the program entry.
  void Create() {
    background = std::make_unique<TMainForm>(context_);
    layers.MainForm = background.get();
    background->FormCreate();
    foreground = std::make_unique<TMainForm>(context_);
    layers.MainFormFG = foreground.get();
    foreground->FormCreate();
  }
  // Serves the run's posts until it has ended.
  void FinishRun() {
    while (!foreground->UpdateRun->Finished()) uiThread.Drain();
    uiThread.Drain();
  }
  // As the closing window does.
  void Close() {
    uiThread.Abandon();
    foreground.reset();
    background.reset();
  }

  TMainForm& Fg() { return *foreground; }
  TMainForm& Bg() { return *background; }
  ui::NullWindowSystem::Window& FgWindow() { return system.Get(foreground->Window()); }
  ui::NullWindowSystem::Window& BgWindow() { return system.Get(background->Window()); }
  LauncherContext& Context() { return context_; }
  std::map<std::uint32_t, std::u16string>& Table() { return table_; }

  testing_support::TempFolder folder;
  testing_support::RecordingMessageBoxes boxes;
  ui::NullWindowSystem system;
  ui::WindowUiThread uiThread{[this] { system.Wake(); }};
  Layers layers;
  TokenRandom random{12345};
  std::unique_ptr<TMainForm> background;
  std::unique_ptr<TMainForm> foreground;

 private:
  std::map<std::uint32_t, std::u16string> table_;
  LauncherContext context_;
};

}  // namespace app::testing
