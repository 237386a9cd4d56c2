#pragma once
// The news panel: the embedded browser, hidden until its first page completes; from then on every
// link followed in it opens in the user's own browser and it never navigates again. Window thread.
#include <functional>
#include <memory>

#include "ui/news_browser.h"
#include "ui/window_system.h"

namespace app {

class NewsPanel : public ui::NewsBrowserEvents {
 public:
  // `shown` runs when the panel is shown (the form sends Panel1 back and repaints).
  NewsPanel(ui::WindowSystem& system, std::function<void()> shown)
      : system_(system), shown_(std::move(shown)) {}

  // Creates the hidden browser at `bounds` of `parent` and loads `page` (nothing when empty). No
  // browser control (e.g. no HTML engine): the panel stays hidden for good.
  void Create(ui::WindowId parent, const skin::Rect& bounds, std::u16string_view page);
  bool PageLoaded() const { return pageLoaded_; }
  ui::NewsBrowser* Browser() const { return browser_.get(); }
  void Destroy() { browser_.reset(); }

  void OnDocumentComplete() override;
  void OnBeforeNavigate2(std::u16string_view url, bool& cancel) override;
  void OnNewWindow2(bool& cancel) override;

 private:
  ui::WindowSystem& system_;
  std::function<void()> shown_;
  std::unique_ptr<ui::NewsBrowser> browser_;
  bool pageLoaded_ = false;
};

}  // namespace app
