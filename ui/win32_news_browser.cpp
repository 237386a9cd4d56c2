/*
 * Hosts the system's web browser control in place inside a child window over part of a parent.
 * Open runs its steps in a fixed order: it places the container, makes a BrowserSite for it,
 * creates the control through COM, activates it in place (Activate) and subscribes the site to the
 * browser's DWebBrowserEvents2 (Connect). If any step fails, CreateNewsBrowser returns null, and
 * the destructor undoes only the steps that were done. Navigate, LocationUrl and ReadyState call
 * browser_ directly, so they rely on an object whose Open succeeded.
 */
#include "ui/win32_news_browser.h"

#include <exdisp.h>
#include <ocidl.h>

#include <string>

#include "ui/win32_browser_site.h"
#include "ui/win32_handles.h"
#include "ui/win32_window.h"

namespace ui::win32 {
namespace {

// The child window the browser lives in; it has nothing of its own to draw.
class Container : public Window {
 public:
  bool Place(HWND parent, const skin::Rect& bounds) {
    const RECT rect{static_cast<LONG>(bounds.left), static_cast<LONG>(bounds.top),
                    static_cast<LONG>(bounds.right), static_cast<LONG>(bounds.bottom)};
    // WS_CLIPCHILDREN keeps the container from painting over the browser's window, which becomes
    // its child; without WS_VISIBLE the panel stays hidden until Show.
    return Create(0, WS_CHILD | WS_CLIPCHILDREN, L"", parent, rect);
  }
};

class Win32NewsBrowser : public NewsBrowser {
 public:
  // Teardown runs in reverse order: the site stops forwarding events, the event subscription is
  // cut, the control is closed and loses its client site, and the site's own starting reference is
  // dropped last.
  ~Win32NewsBrowser() override {
    if (site_) site_->Detach();
    if (events_ && cookie_) events_->Unadvise(cookie_);
    browser_.Reset();
    if (object_) {
      object_->Close(OLECLOSE_NOSAVE);
      object_->SetClientSite(nullptr);
    }
    object_.Reset();
    if (site_) site_->Release();
  }

  bool Open(HWND parent, const skin::Rect& bounds, NewsBrowserEvents& events);

  // The url is copied into a BSTR of its exact length, so it need not end in a null; the empty
  // VARIANTs leave flags, target frame, post data and headers unset.
  void Navigate(std::u16string_view url) override {
    BSTR address = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(url.data()),
                                     static_cast<UINT>(url.size()));
    VARIANT empty;
    VariantInit(&empty);
    browser_->Navigate(address, &empty, &empty, &empty, &empty);
    SysFreeString(address);
  }
  void Show() override { ShowWindow(container_.Handle(), SW_SHOW); }
  void BringToFront() override {
    SetWindowPos(container_.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  std::u16string LocationUrl() const override {
    BSTR location = nullptr;
    // A failing call, or one that gives no BSTR, yields an empty string.
    if (FAILED(browser_->get_LocationURL(&location)) || !location) return {};
    std::u16string text(reinterpret_cast<const char16_t*>(location), SysStringLen(location));
    SysFreeString(location);
    return text;
  }
  int ReadyState() const override {
    READYSTATE state = READYSTATE_UNINITIALIZED;
    // If the call leaves `state` untouched, the result is READYSTATE_UNINITIALIZED.
    browser_->get_ReadyState(&state);
    return static_cast<int>(state);
  }

 private:
  bool Activate();
  bool Connect();

  Container container_;
  BrowserSite* site_ = nullptr;
  ComPtr<IOleObject> object_;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<IConnectionPoint> events_;
  DWORD cookie_ = 0;
};

bool Win32NewsBrowser::Open(HWND parent, const skin::Rect& bounds, NewsBrowserEvents& events) {
  if (!container_.Place(parent, bounds)) return false;
  // The site exists before the control is created, so a failing CoCreateInstance still leaves
  // site_ for the destructor to release.
  site_ = new BrowserSite(container_.Handle(), events);
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              object_.PutVoid()))) {
    return false;
  }
  return Activate() && Connect();
}

bool Win32NewsBrowser::Activate() {
  if (FAILED(object_->SetClientSite(static_cast<IOleClientSite*>(site_)))) return false;
  OleSetContainedObject(object_.Get(), TRUE);
  RECT area;
  GetClientRect(container_.Handle(), &area);
  // The control's window goes into the container and fills its client area as it is at this
  // moment.
  if (FAILED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(site_),
                             0, container_.Handle(), &area))) {
    return false;
  }
  if (FAILED(object_->QueryInterface(IID_IWebBrowser2, browser_.PutVoid()))) return false;
  browser_->put_Silent(VARIANT_TRUE);  // script errors of the page show no dialog
  return true;
}

bool Win32NewsBrowser::Connect() {
  ComPtr<IConnectionPointContainer> points;
  if (FAILED(browser_->QueryInterface(IID_IConnectionPointContainer, points.PutVoid()))) {
    return false;
  }
  if (FAILED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, events_.Put()))) return false;
  // cookie_ starts at 0, which the destructor takes as no subscription to undo.
  return SUCCEEDED(events_->Advise(static_cast<IDispatch*>(site_), &cookie_));
}

}  // namespace

std::unique_ptr<NewsBrowser> CreateNewsBrowser(HWND parent, const skin::Rect& bounds,
                                               NewsBrowserEvents& events) {
  auto browser = std::make_unique<Win32NewsBrowser>();
  // A partly opened browser is destroyed here; its destructor undoes only what Open got done.
  if (!browser->Open(parent, bounds, events)) return nullptr;
  return browser;
}

}  // namespace ui::win32
