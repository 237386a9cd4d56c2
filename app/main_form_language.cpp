// Languages: loading a block into LangStrings and rendering the window's language-dependent parts.
#include <cstdlib>

#include "app/language_block.h"
#include "app/main_form.h"
#include "platform/exception.h"
#include "platform/text.h"

namespace app {
namespace {

constexpr std::u16string_view kFontLabels[] = {u"lblStatus", u"downloadStatus", u"speedStatus",
                                               u"totalProgress", u"fileProgress"};

// Entry `index` of a block; a missing one is the string list's index error.
const std::u16string& Entry(const std::vector<std::u16string>& texts, std::size_t index) {
  if (index >= texts.size()) {
    throw platform::Exception(u"List index out of bounds (" +
                              platform::DecimalText(static_cast<long long>(index)) + u")");
  }
  return texts[index];
}

}  // namespace

void TMainForm::LoadLanguage(std::u16string_view argument) {
  LangStrings.Replace(ReadLanguageBlock(context_.strings, LangBase), RunWorking());
  const std::vector<std::u16string>& texts = LangStrings.Current();
  const std::u16string face = FaceName(Entry(texts, 0));
  ui::TLabel& status = Label(u"lblStatus");
  const std::int32_t tag = status.Tag();
  if (tag != 0) {
    const std::u16string& text = Entry(texts, static_cast<std::size_t>(std::abs(tag)));
    status.SetCaption(tag < 0 ? TextWithArgument(text, argument) : text);
    for (const std::u16string_view label : kFontLabels) Label(label).SetFontFace(face);
  }
  Label(u"fileProgress").SetCaption(Entry(texts, 11));
  Label(u"totalProgress").SetCaption(Entry(texts, 12));
  SetButtonPictures(u"FullCheckBtn", LangBase + 50);
  SetButtonPictures(u"StartBtn", LangBase + 53);
}

// Copies the pictures straight into the button (no frame list is cut here): `firstId` disabled,
// + 1 up and down, + 2 hover; the shown picture follows the button's own Enabled flag.
void TMainForm::SetButtonPictures(std::u16string_view name, std::int32_t firstId) {
  skin::TImgBtn& button = Button(name).Button();
  skin::PngImage png;
  Pack.GetImage(firstId, png);
  button.DisPict() = skin::Picture(png);
  if (!button.Enabled()) button.SetPicture(button.DisPict());
  Pack.GetImage(firstId + 1, png);
  button.UpPict() = skin::Picture(png);
  button.DownPict() = button.UpPict();
  if (button.Enabled()) button.SetPicture(button.UpPict());
  Pack.GetImage(firstId + 2, png);
  button.OverPict() = skin::Picture(png);
}

void TMainForm::LanguageButtonClick(std::u16string_view name) {
  const std::int32_t base = Button(name).Tag();
  if (base == LangBase) return;
  std::u16string argument;
  const ui::TLabel& status = Label(u"lblStatus");
  const std::int32_t tag = status.Tag();
  if (tag < 0) {
    const std::vector<std::u16string>& old = LangStrings.Current();
    const auto index = static_cast<std::size_t>(-static_cast<std::int64_t>(tag));
    if (index < old.size()) argument = ArgumentOf(status.Caption(), old[index]);
  }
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
