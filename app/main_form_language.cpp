// Languages: loading a block into LangStrings and rendering the window's language-dependent parts.
#include "app/language_block.h"
#include "app/main_form.h"
#include "engine/text_ids.h"
#include "platform/exception.h"
#include "platform/text.h"
#include "skin/pack_ids.h"

namespace app {
namespace {

using engine::TextId;

constexpr std::u16string_view kFontLabels[] = {u"lblStatus", u"downloadStatus", u"speedStatus",
                                               u"totalProgress", u"fileProgress"};

// Text `id` of a block; a missing one is the string list's index error.
const std::u16string& Entry(const std::vector<std::u16string>& texts, TextId id) {
  // An id whose index is past the block's end throws, rather than reading out of range: a 5-text
  // block asked for index 7 throws "List index out of bounds (7)".
  const std::size_t index = engine::TextIndex(id);
  if (index >= texts.size()) {
    throw platform::Exception(u"List index out of bounds (" +
                              platform::DecimalText(static_cast<long long>(index)) + u")");
  }
  return texts[index];
}

}  // namespace

void TMainForm::LoadLanguage(std::u16string_view argument) {
  // The block is read at the current LangBase, and whether a run is working goes with it;
  // FullCheckBtnClick calls ApplyPending before starting its run.
  LangStrings.Replace(ReadLanguageBlock(context_.strings, LangBase), RunWorking());
  const std::vector<std::u16string>& texts = LangStrings.Current();
  const std::u16string face = FaceName(Entry(texts, TextId::kFontPair));
  ui::TLabel& status = Label(u"lblStatus");
  // Only a status tag that decodes gets a new caption and new label fonts; an undecodable tag
  // leaves the caption and the faces as they were. The argument is empty on the first load from
  // ForegroundBranch.
  if (const auto shown = engine::DecodeStatus(status.Tag())) {
    const std::u16string& text = Entry(texts, shown->text);
    status.SetCaption(shown->withArgument ? TextWithArgument(text, argument) : text);
    for (const std::u16string_view label : kFontLabels) Label(label).SetFontFace(face);
  }
  Label(u"fileProgress").SetCaption(Entry(texts, TextId::kFileProgress));
  Label(u"totalProgress").SetCaption(Entry(texts, TextId::kTotalProgress));
  // Picture ids are offset by LangBase, as the texts are, so one base switches both.
  SetButtonPictures(u"FullCheckBtn", LangBase + skin::kFullCheckPictures);
  SetButtonPictures(u"StartBtn", LangBase + skin::kStartPictures);
}

// Copies the pictures straight into the button (no frame list is cut here): the up picture is
// also the down one; the shown picture follows the button's own Enabled flag.
void TMainForm::SetButtonPictures(std::u16string_view name, std::int32_t firstId) {
  skin::TImgBtn& button = Button(name).Button();
  skin::PngImage png;
  // The disabled picture is set first, and each SetPicture call shows only the picture matching
  // the current Enabled flag. The single png buffer is refilled by each GetImage.
  Pack.GetImage(firstId + skin::kDisabledPicture, png);
  button.DisPict() = skin::Picture(png);
  if (!button.Enabled()) button.SetPicture(button.DisPict());
  Pack.GetImage(firstId + skin::kUpPicture, png);
  button.UpPict() = skin::Picture(png);
  button.DownPict() = button.UpPict();
  if (button.Enabled()) button.SetPicture(button.UpPict());
  Pack.GetImage(firstId + skin::kOverPicture, png);
  button.OverPict() = skin::Picture(png);
}

void TMainForm::LanguageButtonClick(std::u16string_view name) {
  // The button's Tag holds its language base; clicking the language already shown reloads nothing.
  const std::int32_t base = Button(name).Tag();
  if (base == LangBase) return;
  std::u16string argument;
  const ui::TLabel& status = Label(u"lblStatus");
  const auto shown = engine::DecodeStatus(status.Tag());
  // The argument is cut from the caption using the old language's text, so this must run before
  // LoadLanguage replaces Current. An index outside the old block leaves it empty.
  if (shown && shown->withArgument) {
    const std::vector<std::u16string>& old = LangStrings.Current();
    const std::size_t index = engine::TextIndex(shown->text);
    if (index < old.size()) argument = ArgumentOf(status.Caption(), old[index]);
  }
  // Set before LoadLanguage, which reads the block at LangBase.
  LangBase = base;
  LoadLanguage(argument);
}

void TMainForm::engBtnClick() {
  LanguageButtonClick(u"engBtn");
}

void TMainForm::secondlangBtnClick() {
  LanguageButtonClick(u"secondlangBtn");
}

}  // namespace app
