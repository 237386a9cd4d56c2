/*
 * Builds a message box's window from its picture's pixels and turns X events on that window into
 * drawing and dismissal. The picture is rendered first, then CreateWindow sizes, centres, hints
 * and maps the window. Handle repaints exposed areas and focuses the box once mapped. It sets
 * dismissed_ on a dismiss key, a full click on OK or the window manager's close, which the owner
 * polls through Dismissed.
 */
#include "ui/x11_message_dialog.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "ui/x11_window_properties.h"

namespace ui::x11 {

MessageDialog::MessageDialog(Display* display, FreeTypeTextPainter& text,
                             const MessageText& message, Window owner, bool titled)
    : display_(display),
      picture_(text, message, titled, DisplayWidth(display, DefaultScreen(display)),
               DisplayHeight(display, DefaultScreen(display))) {
  // Runs in the body, after picture_ exists, because the window's size comes from the picture's
  // pixels.
  CreateWindow(owner, message.caption);
}

MessageDialog::~MessageDialog() {
  XFreeGC(display_, gc_);
  XDestroyWindow(display_, window_);
  XFlush(display_);
}

void MessageDialog::CreateWindow(Window owner, const std::u16string& caption) {
  const skin::Surface& pixels = picture_.Pixels();
  const int screen = DefaultScreen(display_);
  const auto width = static_cast<unsigned>(pixels.Width());
  const auto height = static_cast<unsigned>(pixels.Height());
  // A 400 by 150 box on a 1920 by 1080 screen gets left 760 and top 465.
  const int left = (DisplayWidth(display_, screen) - pixels.Width()) / 2;
  const int top = (DisplayHeight(display_, screen) - pixels.Height()) / 2;
  window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), left, top, width, height, 0,
                                0, WhitePixel(display_, screen));
  XSelectInput(
      display_, window_,
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  SetWindowTitle(display_, window_, caption);
  if (owner != None) XSetTransientForHint(display_, window_, owner);
  SetAtomProperty(display_, window_, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
  SetAtomProperty(display_, window_, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
  XSizeHints size{};
  // Equal minimum and maximum sizes keep the window manager from resizing a box whose picture has
  // a fixed size.
  size.flags = USPosition | PPosition | PMinSize | PMaxSize;
  size.min_width = size.max_width = pixels.Width();
  size.min_height = size.max_height = pixels.Height();
  XSetWMNormalHints(display_, window_, &size);
  Atom close = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display_, window_, &close, 1);
  XMapRaised(display_, window_);
  XFlush(display_);
}

void MessageDialog::Handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      // Only the exposed rectangle is copied again, using the default visual and depth that
      // XCreateSimpleWindow gave the window.
      PutSurface(display_, window_, gc_, DefaultVisual(display_, DefaultScreen(display_)),
                 DefaultDepth(display_, DefaultScreen(display_)), picture_.Pixels(),
                 {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                  event.xexpose.y + event.xexpose.height});
      break;
    case MapNotify:
      // The keyboard comes to the box, as it does to a system's message box.
      XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
      break;
    case KeyPress:
      OnKey(event.xkey);
      break;
    case ButtonPress:
      pressed_ = OnButton(event.xbutton);
      break;
    case ButtonRelease:
      // A click counts only when both the left-button press and its release land on OK; a press on
      // OK released elsewhere leaves the box open.
      dismissed_ = dismissed_ || (pressed_ && OnButton(event.xbutton));
      pressed_ = false;
      break;
    case ClientMessage:
      dismissed_ = true;  // the window manager's close: the only protocol the box takes part in
      break;
    default:
      break;
  }
}

void MessageDialog::OnKey(const XKeyEvent& event) {
  XKeyEvent key = event;
  // Index 0 takes the unshifted symbol, so held modifiers do not change which keys dismiss.
  const KeySym symbol = XLookupKeysym(&key, 0);
  if (symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_Escape || symbol == XK_space)
    dismissed_ = true;
}

bool MessageDialog::OnButton(const XButtonEvent& event) const {
  return event.button == Button1 && picture_.OnOkButton({event.x, event.y});
}

}  // namespace ui::x11
