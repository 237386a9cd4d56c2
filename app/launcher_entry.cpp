/*
 * The portable launcher entry. RunLauncher ties the UI thread's queue to the window system's wake,
 * gathers the branding, form layout and program paths into a LauncherContext, and calls
 * RunWindows. RunWindows builds the background and foreground TMainForm layers in that order,
 * shows both, and runs the message loop. A Teardown object undoes this in a fixed order on every
 * way out.
 */
#include "app/launcher_entry.h"

#include <memory>

#include "app/main_form.h"
#include "app/startup_settings.h"
#include "platform/exception.h"
#include "platform/program.h"
#include "platform/resources.h"
#include "ui/exception_box.h"

namespace app {
namespace {

ui::FormLayout LoadFormLayout() {
  const auto bytes = platform::FindResourceData(platform::ResourceType::kRcData, u"MAIN_FORM");
  // The throw reaches RunLauncher's catch, which shows it in the exception box.
  if (!bytes) throw platform::Exception(u"No form layout resource!");
  return ui::ParseFormLayout(*bytes);
}

}  // namespace

void RunWindows(LauncherContext& context) {
  ui::WindowUiThread& uiThread = context.uiThread;
  std::unique_ptr<TMainForm> background;
  std::unique_ptr<TMainForm> foreground;
  // Its destructor runs on a normal return and when an exception leaves. It abandons the UI thread
  // first, then destroys the foreground before the background, clearing each layer pointer after
  // its form is gone.
  struct Teardown {
    ui::WindowUiThread& uiThread;
    std::unique_ptr<TMainForm>& foreground;
    std::unique_ptr<TMainForm>& background;
    Layers& layers;
    ~Teardown() {
      uiThread.Abandon();
      foreground.reset();
      layers.MainFormFG = nullptr;
      background.reset();
      layers.MainForm = nullptr;
    }
  } teardown{uiThread, foreground, background, context.layers};

  // Both layers are made from the same layout: each picture is decoded once for the two, and the
  // decoded pictures are let go once both layers hold theirs.
  const ui::PictureSource pictures = context.pictures;
  // While both layers are built, each picture is decoded once through the wrapper; the plain
  // source is put back afterwards.
  context.pictures = ui::DecodingOnce(pictures);
  background = std::make_unique<TMainForm>(context);
  // The layer pointer is set before FormCreate, so form creation can reach this layer through
  // context.layers.
  context.layers.MainForm = background.get();
  background->FormCreate();
  foreground = std::make_unique<TMainForm>(context);
  context.layers.MainFormFG = foreground.get();
  foreground->FormCreate();
  context.pictures = pictures;
  // The layers are shown only after both are built.
  context.system.ShowLayerWindow(background->Window());
  context.system.ShowLayerWindow(foreground->Window());
  context.system.RunMessageLoop();
}

int RunLauncher(ui::WindowSystem& system, const StringSource& strings) {
  // Being static, it is one generator for the program's whole life, however often RunLauncher
  // runs.
  static TokenRandom random;  // seeded once, when the program starts
  // Queued work wakes the window system, and the wake handler drains the queue on the window
  // thread.
  ui::WindowUiThread uiThread([&system] { system.Wake(); });
  system.SetWakeHandler([&uiThread] { uiThread.Drain(); });
  Layers layers;
  std::u16string title;
  try {
    Branding branding = LoadBranding();
    // The caption is kept before later steps can throw, so the exception box carries it; if the
    // branding itself fails, the title stays empty.
    title = branding.caption;
    const std::u16string folder = platform::ProgramFolder();
    const std::u16string path = platform::ProgramPath();
    // The start-up step's lambda holds its own copies of path and folder.
    LauncherContext context{system,
                            uiThread,
                            layers,
                            random,
                            strings,
                            std::move(branding),
                            LoadFormLayout(),
                            ui::ResourcePicture,
                            path,
                            folder,
                            [path, folder] { RunStartupSettingsStep(path, folder); }};
    RunWindows(context);
  } catch (...) {
    // Every exception ends here, and 0 is returned all the same.
    ui::ShowCurrentException(title);
  }
  return 0;
}

}  // namespace app
