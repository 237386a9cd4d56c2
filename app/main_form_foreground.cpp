// The foreground layer's creation: the background's pack and skin, fonts, language, region, colour
// key, taskbar, hit mask and the first update run; the news panel after the first paint.
#include "app/language_block.h"
#include "app/main_form.h"
#include "platform/message_box.h"
#include "platform/resources.h"
#include "skin/pack_ids.h"
#include "ui/form_masks.h"

namespace app {
namespace {

// "Failure" with the failing step as caption, then the process ends with exit code 1; no window
// has been shown yet, so nothing half-built appears.
[[noreturn]] void FontFailure(ui::WindowSystem& system, std::u16string_view step) {
  platform::ShowMessageBox(u"Failure", step, platform::MessageIcon::kError);
  ui::EndProcess(system, 1);
}

void LoadFontResource(ui::WindowSystem& system, std::u16string_view name) {
  // An empty name names no resource (integer-id resources have empty names).
  const auto bytes = name.empty()
                         ? std::nullopt
                         : platform::FindResourceData(platform::ResourceType::kRcData, name);
  if (!bytes) FontFailure(system, u"FindResource");
  if (!system.InstallPrivateFont(*bytes)) FontFailure(system, u"AddFontMemResourceEx");
}

}  // namespace

void TMainForm::InstallFonts() {
  for (std::int32_t base = 0;; base += skin::kLanguageStride) {
    const std::u16string fontPair = context_.strings(base);
    if (fontPair.empty()) return;
    LoadFontResource(System(), FontResourceName(fontPair));
  }
}

void TMainForm::ForegroundBranch() {
  LoadPack();
  InstallFonts();
  LoadLanguage(u"");
  const skin::Rect panel = Component(u"Panel1").Bounds();
  Image(u"background").SetPicture(TakeSkin());
  System().SetRegion(Window(), ui::ControlsRegion(*this, panel, u"background"));
  System().EnableWhiteColourKey(Window());
  Taskbar = System().CreateTaskbar(context_.layers.MainForm ? context_.layers.MainForm->Window()
                                                            : Window());
  if (Taskbar) Taskbar->SetProgressState(engine::TaskbarState::kNoProgress);
  Button(u"StartBtn").SetEnabled(false);
  Button(u"FullCheckBtn").SetEnabled(false);
  HitMask = ui::CaptionMask(*this);
  newsPending_ = true;
  CreateUpdateRun(false);
}

// The background read the same pack a moment ago and is done with it: the foreground takes it
// rather than read and check it again, unless the background's branch failed before it had one.
void TMainForm::LoadPack() {
  TMainForm* background = context_.layers.MainForm;
  if (background && background != this && !background->Pack.Entries().empty()) {
    Pack.TakeFrom(background->Pack);
  } else {
    Pack.LoadFromResource(skin::kImagePackResource);
  }
}

// The background's skin picture when it handed one over, else the pack's.
skin::PngImage TMainForm::TakeSkin() {
  std::optional<skin::PngImage>& handed = context_.layers.Skin;
  skin::PngImage skin;
  if (handed) {
    skin = std::move(*handed);
    handed.reset();
  } else {
    Pack.GetImage(skin::kWindowPicture, skin);
  }
  return skin;
}

// The news browser is made once the foreground has first painted: it stays hidden until its first
// page completes, and loading the browser control and its engine would hold back the window's
// first appearance by a tenth of a second for nothing the player can see.
void TMainForm::OnPaint(const skin::Rect& dirty) {
  ui::Form::OnPaint(dirty);
  if (!newsPending_) return;
  newsPending_ = false;
  context_.uiThread.Queue(
      [this] { News.Create(Window(), Component(u"Panel1").Bounds(), context_.branding.news); });
}

}  // namespace app
