/*
 * Every call that waits on the UI thread first checks StopRequested, so a stopped run never blocks
 * on a window that may itself be waiting for the run. Label tags, visibility and the taskbar state
 * are written straight from the run's thread, while texts, bars and buttons go through
 * Synchronize.
 */
#include "engine/run_view.h"

#include "platform/message_box.h"

namespace engine {

void RunView::Post() {
  if (StopRequested()) return;
  const PendingTargets targets{settings_.fileBar,       settings_.totalBar,   settings_.statusLabel,
                               settings_.downloadLabel, settings_.speedLabel, settings_.taskbar};
  // Capturing `targets` by reference holds because Synchronize returns only after the lambda has
  // run.
  settings_.uiThread->Synchronize([this, &targets] { pending.Apply(targets); });
}

void RunView::ApplyButtons() {
  if (StopRequested()) return;
  settings_.uiThread->Synchronize([this] {
    settings_.startButton->SetEnabled(buttonsEnabled);
    settings_.checkButton->SetEnabled(buttonsEnabled);
  });
}

const std::u16string& RunView::LanguageText(TextId id) const {
  return settings_.texts->at(static_cast<std::size_t>(id));
}

void RunView::ShowStatus(TextId id) {
  // The tag is set before Post, so it records the status even when a stop makes Post do nothing.
  settings_.statusLabel->SetTag(StatusCode(id));
  pending.SetStatusText(LanguageText(id));
  Post();
}

void RunView::ShowStatus(TextId id, std::u16string_view argument) {
  settings_.statusLabel->SetTag(StatusCodeWithArgument(id));
  // The argument is appended with no separator, so the language's text must carry any spacing it
  // needs.
  pending.SetStatusText(LanguageText(id) + std::u16string(argument));
  Post();
}

void RunView::ShowTransferLabels(bool visible) {
  settings_.downloadLabel->SetVisible(visible);
  settings_.speedLabel->SetVisible(visible);
}

void RunView::ShowSpeedLabel() {
  settings_.speedLabel->SetVisible(true);
}

void RunView::SetTaskbarState(TaskbarState state) {
  if (settings_.taskbar) settings_.taskbar->SetProgressState(state);
}

std::int64_t RunView::TotalMax() const {
  return settings_.totalBar->Max();
}

void RunView::FailUpdate(std::optional<std::u16string_view> message) {
  // This is checked before the box, not only inside ShowStatus's own Post.
  if (StopRequested()) return;
  // An empty message still shows the box; only nullopt skips it.
  if (message) {
    platform::ShowMessageBox(*message, u"Unable to download...", platform::MessageIcon::kError);
  }
  ShowStatus(TextId::kCouldNotUpdate);
}

}  // namespace engine
