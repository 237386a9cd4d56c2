/*
 * Acts as the client site, in-place site and frame that the embedded browser control talks to, and
 * as the IDispatch sink for its DWebBrowserEvents2 events. One object serves every interface, with
 * one reference count that deletes it at zero. Invoke picks out document-complete, before-navigate
 * and new-window events, unpacks their VARIANT arguments and forwards them to the
 * NewsBrowserEvents handler, writing the handler's cancel decision back into the event's
 * by-reference argument.
 */
#include "ui/win32_browser_site.h"

#include <exdispid.h>

#include <string_view>

namespace ui::win32 {
namespace {

// Sets the event's Cancel argument, a VARIANT_BOOL passed by reference.
void WriteCancel(VARIANT& argument, bool cancel) {
  if (argument.vt == (VT_BOOL | VT_BYREF) && argument.pboolVal) {
    *argument.pboolVal = cancel ? VARIANT_TRUE : VARIANT_FALSE;
  }
}

bool ReadCancel(const VARIANT& argument) {
  return argument.vt == (VT_BOOL | VT_BYREF) && argument.pboolVal &&
         *argument.pboolVal != VARIANT_FALSE;
}

std::u16string_view UrlOf(const VARIANT& argument) {
  // The URL may come wrapped in a by-reference VARIANT; anything but a non-null BSTR gives an
  // empty view. The view points into the browser's BSTR rather than copying it.
  const VARIANT* value = argument.vt == (VT_VARIANT | VT_BYREF) ? argument.pvarVal : &argument;
  if (!value || value->vt != VT_BSTR || !value->bstrVal) return {};
  return {reinterpret_cast<const char16_t*>(value->bstrVal), SysStringLen(value->bstrVal)};
}

}  // namespace

BrowserSite::BrowserSite(HWND container, NewsBrowserEvents& events)
    : container_(container), events_(&events) {}

STDMETHODIMP BrowserSite::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // DWebBrowserEvents2 is answered with the IDispatch base, since its events arrive through
  // Invoke.
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
    *object = static_cast<IOleInPlaceSite*>(this);
  } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
    *object = static_cast<IOleInPlaceFrame*>(this);
  } else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
    *object = static_cast<IDispatch*>(this);
  } else {
    return E_NOINTERFACE;
  }
  // Each interface handed out counts as a reference, which the browser releases later.
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) BrowserSite::AddRef() {
  return ++references_;
}

STDMETHODIMP_(ULONG) BrowserSite::Release() {
  const ULONG left = --references_;
  // Deleted at zero, so nothing may use the object after its last Release.
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP BrowserSite::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP BrowserSite::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = container_;
  return S_OK;
}

STDMETHODIMP BrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                           LPRECT position, LPRECT clip,
                                           LPOLEINPLACEFRAMEINFO info) {
  if (!frame || !document || !position || !clip || !info) return E_POINTER;
  *frame = static_cast<IOleInPlaceFrame*>(this);
  // The frame returned is this object, so it gets its own reference under COM's out-parameter
  // rule.
  AddRef();
  *document = nullptr;
  // The control takes the whole client area of the container, clipped to that same rectangle.
  GetClientRect(container_, position);
  *clip = *position;
  info->fMDIApp = FALSE;
  info->hwndFrame = container_;
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

STDMETHODIMP BrowserSite::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP BrowserSite::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*,
                                 EXCEPINFO*, UINT*) {
  if (!events_ || !parameters) return S_OK;
  // NOTE: nothing may be thrown back into the browser; the logic's handlers throw nothing.
  switch (id) {
    case DISPID_DOCUMENTCOMPLETE:
      events_->OnDocumentComplete();
      break;
    case DISPID_BEFORENAVIGATE2:
      BeforeNavigate(*parameters);
      break;
    case DISPID_NEWWINDOW2:
      NewWindow(*parameters);
      break;
    default:
      break;
  }
  return S_OK;
}

// BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel): the arguments
// arrive last first, so URL is argument 5 and Cancel argument 0.
void BrowserSite::BeforeNavigate(DISPPARAMS& parameters) {
  if (parameters.cArgs != 7) return;
  // Starts from the cancel value the browser passed, so a handler that leaves it alone keeps the
  // browser's choice.
  bool cancel = ReadCancel(parameters.rgvarg[0]);
  events_->OnBeforeNavigate2(UrlOf(parameters.rgvarg[5]), cancel);
  WriteCancel(parameters.rgvarg[0], cancel);
}

// NewWindow2(ppDisp, Cancel): Cancel is argument 0.
void BrowserSite::NewWindow(DISPPARAMS& parameters) {
  if (parameters.cArgs != 2) return;
  bool cancel = ReadCancel(parameters.rgvarg[0]);
  events_->OnNewWindow2(cancel);
  WriteCancel(parameters.rgvarg[0], cancel);
}

}  // namespace ui::win32
