#pragma once
// TMainForm: the launcher's window, made of two instances of this form stacked at one place. The
// first (MainForm) is the background layer: the skin with per-pixel alpha, no controls, owner of
// the taskbar button. The second (MainFormFG) is the foreground layer: every control, cut to a
// region, white as its transparent colour, the news panel and the update run.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/branding.h"
#include "app/lang_strings.h"
#include "app/launch_token.h"
#include "app/news_panel.h"
#include "app/string_source.h"
#include "engine/downloader_thread.h"
#include "skin/png_pack.h"
#include "ui/form.h"
#include "ui/hit_mask.h"
#include "ui/window_ui_thread.h"

namespace app {

class TMainForm;

// The program-wide state both layers share: the two instances (null until each exists) and
// whether the latest hit test on either layer made the foreground draggable at the cursor.
struct Layers {
  TMainForm* MainForm = nullptr;
  TMainForm* MainFormFG = nullptr;
  bool CaptionHit = false;
  // The skin picture the background decoded, for the foreground's image to take rather than
  // decode it again; empty once taken.
  std::optional<skin::PngImage> Skin;
};

// What the program entry gives both instances.
struct LauncherContext {
  ui::WindowSystem& system;
  ui::WindowUiThread& uiThread;
  Layers& layers;
  TokenRandom& random;
  StringSource strings;
  Branding branding;
  ui::FormLayout layout;
  ui::PictureSource pictures = ui::ResourcePicture;
  std::u16string programPath;
  std::u16string programFolder;
  // The start-up settings step that opens the background branch (settings, data.dat, shortcut).
  std::function<void()> startupStep;
  // How long a closing window waits for a working update run before it ends the process with 0.
  std::chrono::milliseconds runStopWait{2000};
};

class TMainForm : public ui::Form, private engine::ProcessControl {
 public:
  // Creates the window (not shown yet) and the layout's components. The entry stores the instance
  // in Layers and then calls FormCreate.
  explicit TMainForm(LauncherContext& context);
  ~TMainForm() override;

  // The creation handler: the background branch for MainForm, the foreground branch otherwise. An
  // exception that leaves it is shown in the standard exception box; the form stays created.
  void FormCreate();
  bool IsForeground() const { return this != context_.layers.MainForm; }

  ui::HitResult HandleHitTest(ui::Point screen);
  void HandleMove();
  void LoadLanguage(std::u16string_view argument);
  void engBtnClick();
  void secondlangBtnClick();
  void StartBtnClick();
  void FullCheckBtnClick();
  [[noreturn]] void CloseBtnClick();
  void MinBtnClick();
  void WebsiteBtnClick();
  void AccountBtnClick();
  void DiscordBtnClick();
  void FbBtnClick();
  void ForumBtnClick();

  // The record an update run of this window is given.
  engine::DownloadSettings RunSettings(bool fullCheck);
  // Stops the working run (its posts already abandoned by a closing window) and waits for it; a
  // run that does not end within the context's wait ends the process with exit code 0.
  void StopUpdateRun();

  // WindowEvents
  ui::HitResult OnHitTest(ui::Point screen) override { return HandleHitTest(screen); }
  void OnMoved() override { HandleMove(); }
  void OnCloseRequest() override;
  void OnPaint(const skin::Rect& dirty) override;

  // Members named as the form has them.
  std::unique_ptr<engine::TaskbarSink> Taskbar;
  app::LangStrings LangStrings;
  std::int32_t LangBase = 0;
  skin::TPngPack Pack;
  ui::HitMask HitMask;
  std::unique_ptr<engine::TDownloaderThread> UpdateRun;
  NewsPanel News;

 private:
  void BackgroundBranch();
  void ForegroundBranch();
  void InstallFonts();
  void LoadPack();
  skin::PngImage TakeSkin();
  void ConnectHandlers();
  void CreateUpdateRun(bool fullCheck);
  bool RunWorking() const { return UpdateRun && !UpdateRun->Finished(); }
  void LanguageButtonClick(std::u16string_view button);
  void SetButtonPictures(std::u16string_view button, std::int32_t firstId);
  // Waits for the run to end while serving its posts; false when `wait` passed first.
  bool WaitForRunEnd(std::optional<std::chrono::milliseconds> wait);

  // ProcessControl for the update runs.
  [[noreturn]] void Exit(int code) override;
  void Terminate() override;

  LauncherContext& context_;
  RunUiThread runUi_;
  bool newsPending_ = false;  // the foreground has not painted yet: no news browser
};

}  // namespace app
