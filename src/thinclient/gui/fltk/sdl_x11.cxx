// Raising the application window through the window manager's hints.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "gui_system.h"
#include "gui_x11.h"

bool get_property(Display* display, Window window, Atom type, const char* name, long& value) {
  Atom prop = XInternAtom(display, name, False);
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  int rc = XGetWindowProperty(display, window, prop, 0, 1024, False, AnyPropertyType, &actual, &format, &items,
                              &after, &data);
  // Any client may write our window's properties: only 32-bit values are read as longs.
  if (rc != Success || actual != type || format != 32 || !data || items == 0) {
    if (data) XFree(data);
    return false;
  }
  value = ((long*)data)[0];
  XFree(data);
  return true;
}

namespace {

void sendRootMessage(Display* display, Window window, Atom type, long d0) {
  Window root = RootWindow(display, DefaultScreen(display));
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.serial = 0;
  ev.xclient.send_event = True;
  ev.xclient.display = display;
  ev.xclient.window = window;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = d0;
  XSendEvent(display, root, False,
             SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

}  // namespace

void x11_raise_app(Display* display, Window window) {
  long desktop = 0;
  if (get_property(display, window, XA_CARDINAL, "_NET_WM_DESKTOP", desktop) &&
      get_property(display, window, XA_CARDINAL, "_WIN_WORKSPACE", desktop)) {
    sendRootMessage(display, RootWindow(display, DefaultScreen(display)),
                    XInternAtom(display, "_NET_CURRENT_DESKTOP", False), desktop);
  }
  sendRootMessage(display, window, XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0);
  XMapRaised(display, window);
  XFlush(display);
}

void gui::raise_app() {
  if (!fl_window) return;
  SDL_SysWMinfo info;
  info.version.major = 2;
  info.version.minor = 0;
  info.version.patch = 9;
  if (!SDL_GetWindowWMInfo(fl_window, &info)) return;
  if (info.subsystem != SDL_SYSWM_X11) return;
  x11_raise_app(info.info.x11.display, info.info.x11.window);
}
