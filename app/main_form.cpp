#include "app/main_form.h"

#include <thread>

#include "skin/pack_ids.h"
#include "ui/alpha_bitmap.h"
#include "ui/exception_box.h"

namespace app {

TMainForm::TMainForm(LauncherContext& context)
    : ui::Form(context.system, context.layout, context.branding.caption,
               context.layers.MainForm != nullptr),
      News(context.system, [this] { InvalidateAll(); }),
      context_(context),
      runUi_(context.uiThread, LangStrings) {
  CreateComponents(context.layout, context.pictures);
  ConnectHandlers();
  // Labels repaint on the window thread when a run changes their visibility from its own.
  for (const auto& control : Components()) {
    if (control->Kind() == ui::ComponentClass::kLabel) {
      static_cast<ui::TLabel&>(*control).SetUiThread(&context.uiThread);
    }
  }
}

TMainForm::~TMainForm() {
  News.Destroy();
  StopUpdateRun();
}

void TMainForm::ConnectHandlers() {
  const std::pair<std::u16string_view, void (TMainForm::*)()> handlers[] = {
      {u"StartBtn", &TMainForm::StartBtnClick},
      {u"FullCheckBtn", &TMainForm::FullCheckBtnClick},
      {u"CloseBtn", &TMainForm::CloseBtnClick},
      {u"MinBtn", &TMainForm::MinBtnClick},
      {u"WebsiteBtn", &TMainForm::WebsiteBtnClick},
      {u"AccountBtn", &TMainForm::AccountBtnClick},
      {u"DiscordBtn", &TMainForm::DiscordBtnClick},
      {u"FbBtn", &TMainForm::FbBtnClick},
      {u"ForumBtn", &TMainForm::ForumBtnClick},
      {u"engBtn", &TMainForm::engBtnClick},
      {u"secondlangBtn", &TMainForm::secondlangBtnClick},
  };
  for (const auto& entry : handlers) {
    const auto handler = entry.second;
    Button(entry.first).Button().SetOnClick([this, handler] { (this->*handler)(); });
  }
}

void TMainForm::FormCreate() {
  try {
    if (IsForeground()) {
      ForegroundBranch();
    } else {
      BackgroundBranch();
    }
  } catch (const std::exception&) {
    ui::ShowCurrentException(context_.branding.caption);
  }
}

void TMainForm::BackgroundBranch() {
  if (context_.startupStep) context_.startupStep();
  skin::PngImage skin;
  Pack.LoadFromResource(skin::kImagePackResource);
  Pack.GetImage(skin::kWindowPicture, skin);
  System().SetAlphaBitmap(Window(), ui::PremultipliedBitmap(skin));
  context_.layers.Skin = std::move(skin);
  FreeComponents();
}

ui::HitResult TMainForm::HandleHitTest(ui::Point screen) {
  if (!System().IsWindowEnabled(Window())) return ui::HitResult::kNowhere;
  Layers& layers = context_.layers;
  layers.CaptionHit = false;
  if (IsForeground()) {
    if (const auto rect = System().WindowRect(Window())) {
      layers.CaptionHit = HitMask.IsWhite(screen.x - rect->left, screen.y - rect->top);
    }
  }
  if (!IsForeground() || layers.CaptionHit) return ui::HitResult::kCaption;
  return ui::HitResult::kDefault;
}

void TMainForm::HandleMove() {
  if (!System().IsWindowEnabled(Window())) return;
  const Layers& layers = context_.layers;
  // Only a move the user started on the foreground is mirrored, not the one the background
  // makes it do.
  if (IsForeground() && !layers.CaptionHit) return;
  const auto rect = System().WindowRect(Window());
  if (!rect) return;
  const TMainForm* other = IsForeground() ? layers.MainForm : layers.MainFormFG;
  if (other) System().MoveWindowTo(other->Window(), rect->left, rect->top);
}

void TMainForm::OnCloseRequest() {
  // Closing either layer closes the application, which stops the run on its way out.
  System().CloseMainWindow();
}

void TMainForm::Exit(int code) {
  ui::EndProcess(System(), code);
}

void TMainForm::Terminate() {
  ui::WindowSystem& system = System();
  context_.uiThread.Queue([&system] { system.CloseMainWindow(); });
}

bool TMainForm::WaitForRunEnd(std::optional<std::chrono::milliseconds> wait) {
  const auto start = std::chrono::steady_clock::now();
  while (!UpdateRun->Finished()) {
    context_.uiThread.Drain();
    if (wait && std::chrono::steady_clock::now() - start >= *wait) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void TMainForm::StopUpdateRun() {
  if (!UpdateRun) return;
  UpdateRun->RequestStop();
  // NOTE: a run that cannot end promptly (a message box of its own is open, a long transfer) must
  // not keep a closed window's process alive: it ends with the exit code of a Close click.
  if (!WaitForRunEnd(context_.runStopWait)) ui::EndProcess(System(), 0);
  UpdateRun.reset();
}

}  // namespace app
