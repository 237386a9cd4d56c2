#pragma once
// The news panel: IWebBrowser2 hosted in place in a hidden child window. Included only by win32_*
// sources.
#include <windows.h>

#include <memory>

#include "skin/geometry.h"
#include "ui/news_browser.h"

namespace ui::win32 {

// A hidden browser at `bounds` of `parent`'s client area, its events connected to `events`; null
// when the system has no browser control or it cannot be placed (e.g. no HTML engine under Wine).
// Needs OLE initialised on the calling (window) thread.
std::unique_ptr<NewsBrowser> CreateNewsBrowser(HWND parent, const skin::Rect& bounds,
                                               NewsBrowserEvents& events);

}  // namespace ui::win32
