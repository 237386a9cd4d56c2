/*
 * Creates the news browser and answers its events. Until the first page completes, navigation
 * stays inside the browser. After that, followed links open in the user's browser, and new-window
 * requests are cancelled with a message box showing the current location.
 */
#include "app/news_panel.h"

#include "platform/message_box.h"

namespace app {

void NewsPanel::Create(ui::WindowId parent, const skin::Rect& bounds, std::u16string_view page) {
  // Cleared first, so a repeated Create keeps the new browser hidden until its own page completes.
  pageLoaded_ = false;
  browser_ = system_.CreateNewsBrowser(parent, bounds, *this);
  if (browser_ && !page.empty()) browser_->Navigate(page);
}

void NewsPanel::OnDocumentComplete() {
  // Only a complete ready state shows the panel; earlier completion events leave it hidden.
  if (!browser_ || browser_->ReadyState() != ui::kReadyStateComplete) return;
  pageLoaded_ = true;
  browser_->Show();
  browser_->BringToFront();
  if (shown_) shown_();
}

void NewsPanel::OnBeforeNavigate2(std::u16string_view url, bool& cancel) {
  if (!pageLoaded_) return;
  cancel = true;
  system_.OpenUrl(url);
}

void NewsPanel::OnNewWindow2(bool& cancel) {
  if (!pageLoaded_) return;
  cancel = true;
  const std::u16string location = browser_ ? browser_->LocationUrl() : std::u16string();
  platform::ShowMessageBox(location, u"NewWindow2", platform::MessageIcon::kInformation);
}

}  // namespace app
