// The user's commands on the foreground: start the game, full check, close, minimise, links.
#include "app/main_form.h"
#include "app/run_settings.h"
#include "app/settings.h"
#include "platform/error_text.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/perf_counter.h"
#include "platform/process.h"
#include "platform/text_rules.h"

namespace app {

engine::DownloadSettings TMainForm::RunSettings(bool fullCheck) {
  const RunControls controls{Label(u"lblStatus"),    Label(u"downloadStatus"),
                             Label(u"speedStatus"),  Bar(u"file_progress"),
                             Bar(u"total_progress"), Button(u"StartBtn"),
                             Button(u"FullCheckBtn")};
  const RunServices services{runUi_, *this, Taskbar.get(), *LangStrings.Shared()};
  // The server's certificate and its host name are checked (the record's defaults).
  engine::DownloadSettings settings =
      app::RunSettings(controls, services, AppSettings, context_.programFolder, fullCheck);
  settings.executablePath = context_.programPath;
  return settings;
}

void TMainForm::CreateUpdateRun(bool fullCheck) {
  auto run = std::make_unique<engine::TDownloaderThread>(RunSettings(fullCheck),
                                                         AppSettings.storedTimestamp);
  UpdateRun = std::move(run);
  UpdateRun->Start();
}

void TMainForm::StartBtnClick() {
  const std::u16string game = context_.programFolder + AppSettings.gameExecutable;
  const std::uint32_t tick = platform::TickCount();
  const std::uint32_t r1 = context_.random.Next();
  const std::uint32_t r2 = context_.random.Next();
  platform::SetEnvironmentVariable(kTokenVariable, LaunchToken(tick, r1, r2));
  // The path is both the program to run and, quoted, its command line: an unquoted path with
  // blanks would let C:\Program.exe and the like run instead, elevated.
  if (!platform::StartProgram(game, u"\"" + game + u"\"")) {
    // The window stays: the player learns why, and a full check fetches a game that is missing.
    platform::ShowMessageBox(
        u"The game \"" + game + u"\" cannot be started: " +
            platform::SystemErrorText(platform::LastErrorCode(), platform::FileName(game)),
        u"Error", platform::MessageIcon::kError);
    return;
  }
  System().CloseMainWindow();
}

void TMainForm::FullCheckBtnClick() {
  Button(u"StartBtn").SetEnabled(false);
  Button(u"FullCheckBtn").SetEnabled(false);
  // The previous run has normally ended (both buttons come alive only then); its last posts are
  // served while the window waits for its thread.
  if (UpdateRun) {
    UpdateRun->RequestStop();
    WaitForRunEnd(std::nullopt);
    // The next run starts from what data.dat holds after this one.
    AppSettings.storedTimestamp = UpdateRun->StoredTimestamp();
    UpdateRun.reset();
  }
  LangStrings.ApplyPending();
  CreateUpdateRun(true);
}

void TMainForm::CloseBtnClick() {
  ui::EndProcess(System(), 0);
}

void TMainForm::MinBtnClick() {
  System().MinimiseApplication();
}

void TMainForm::WebsiteBtnClick() {
  System().OpenUrl(context_.branding.website);
}
void TMainForm::AccountBtnClick() {
  System().OpenUrl(context_.branding.account);
}
void TMainForm::DiscordBtnClick() {
  System().OpenUrl(context_.branding.discord);
}
void TMainForm::FbBtnClick() {
  System().OpenUrl(context_.branding.facebook);
}
void TMainForm::ForumBtnClick() {
  System().OpenUrl(context_.branding.forum);
}

}  // namespace app
