#include "app/cli/cli_run.h"

#include <atomic>
#include <memory>
#include <optional>

#include "app/cli/terminal_controls.h"
#include "app/language_texts.h"
#include "app/run_settings.h"
#include "app/settings.h"
#include "engine/downloader_thread.h"
#include "engine/stored_timestamp.h"
#include "engine/text_ids.h"
#include "platform/console.h"
#include "platform/console_message_boxes.h"
#include "platform/exception.h"
#include "platform/process.h"
#include "platform/program.h"
#include "ui/ui_queue.h"

namespace cli {
namespace {

// Message boxes as lines on standard error, after the live block is out of the way.
class CliMessageBoxes : public platform::MessageBoxPresenter {
 public:
  explicit CliMessageBoxes(TerminalDisplay& display) : display_(display) {}
  void Show(std::u16string_view text, std::u16string_view caption,
            platform::MessageIcon icon) override {
    display_.ClearBlock();
    console_.Show(text, caption, icon);
  }

 private:
  TerminalDisplay& display_;
  platform::ConsoleMessageBoxes console_;
};

class CliProcess : public engine::ProcessControl {
 public:
  explicit CliProcess(TerminalDisplay& display) : display_(display) {}
  // The run ends the process for a failed download phase (code 0) and at start-up (code 1).
  [[noreturn]] void Exit(int code) override {
    display_.ClearBlock();
    platform::ExitProcessNow(code == 1 ? kExitStartUp : kExitFailed);
  }
  void Terminate() override { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }

 private:
  TerminalDisplay& display_;
  std::atomic<bool> terminated_{false};
};

// The folder with a trailing separator of the kind it already uses.
std::u16string WithSeparator(std::u16string folder) {
  if (folder.empty() || folder.back() == u'/' || folder.back() == u'\\') return folder;
  return folder + (folder.find(u'\\') != std::u16string::npos ? u'\\' : u'/');
}

// The folder the run works in; nothing, once the reason is shown, when the program's own path
// cannot be used (platform::ProgramPath): its update script and successor would land elsewhere.
std::optional<std::u16string> RunFolder(const CliOptions& options) {
  try {
    const std::u16string programFolder = platform::ProgramFolder();
    return options.dir ? WithSeparator(*options.dir) : programFolder;
  } catch (const platform::Exception& error) {
    platform::ShowMessageBox(error.Message(), u"Error", platform::MessageIcon::kError);
    return std::nullopt;
  }
}

}  // namespace

int RunCli(const CliOptions& options) {
  TerminalDisplay display(stdout, platform::StandardOutputIsTerminal());
  CliMessageBoxes boxes(display);
  platform::SetMessageBoxPresenter(&boxes);
  const std::optional<std::u16string> runFolder = RunFolder(options);
  if (!runFolder) return kExitStartUp;
  const std::u16string& folder = *runFolder;
  // With both flags the embedded record has nothing left to give: an operator tries a server with
  // a released launcher-cli, which carries no record until pakwright brands it.
  app::Settings settings;
  if (!options.address || !options.gameExe) {
    try {
      settings = app::SettingsFromResource(app::kSettingsResourceId, 0.0);
    } catch (const platform::Exception& error) {
      platform::ShowMessageBox(error.Message(), u"Error", platform::MessageIcon::kError);
      return kExitStartUp;
    }
  }
  if (options.address) settings.address = *options.address;
  if (options.gameExe) settings.gameExecutable = *options.gameExe;
  // data.dat is read once, beside the game executable the run works with.
  settings.storedTimestamp =
      engine::ReadStoredTimestamp(folder, engine::DataDatPath(u"", settings.gameExecutable));

  ui::UiQueue uiThread;
  TerminalControls controls(display);
  CliProcess process(display);
  const app::RunControls runControls{controls.status, controls.download, controls.speed,
                                     controls.file,   controls.total,    controls.start,
                                     controls.check};
  const app::RunServices services{uiThread, process, nullptr, app::EnglishTexts()};
  engine::DownloadSettings download =
      app::RunSettings(runControls, services, settings, folder, options.fullCheck);
  if (options.stallSeconds) download.stallSeconds = *options.stallSeconds;
  const auto run = std::make_unique<engine::TDownloaderThread>(download, settings.storedTimestamp);
  run->Start();
  uiThread.RunUntil([&run] { return run->Finished(); });
  run->WaitFor();
  display.ClearBlock();
  if (process.Terminated()) return kExitReplaced;
  const std::int32_t status = controls.status.Tag();
  const bool ended = controls.start.Enabled();
  return ended && engine::IsFinishedStatus(status) ? kExitUpToDate : kExitFailed;
}

}  // namespace cli
