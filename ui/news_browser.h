#pragma once
// The news panel's embedded web browser, as the window logic sees it. A backend hosts the
// system's browser control (IWebBrowser2 on Windows); every call and event is on the window thread.
#include <string>
#include <string_view>

namespace ui {

// The browser's ready state once a document has completed (READYSTATE_COMPLETE).
inline constexpr int kReadyStateComplete = 4;

class NewsBrowserEvents {
 public:
  virtual ~NewsBrowserEvents() = default;
  virtual void OnDocumentComplete() = 0;
  // Setting `cancel` stops the navigation to `url`.
  virtual void OnBeforeNavigate2(std::u16string_view url, bool& cancel) = 0;
  // Setting `cancel` stops the new window.
  virtual void OnNewWindow2(bool& cancel) = 0;
};

class NewsBrowser {
 public:
  virtual ~NewsBrowser() = default;
  virtual void Navigate(std::u16string_view url) = 0;
  // Shows the hidden control and brings it to the front of its parent's children.
  virtual void Show() = 0;
  virtual void BringToFront() = 0;
  virtual std::u16string LocationUrl() const = 0;
  virtual int ReadyState() const = 0;
};

}  // namespace ui
