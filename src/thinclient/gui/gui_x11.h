// X11 work of raising the application window.
#pragma once

#include <X11/Xlib.h>

void x11_raise_app(Display* display, Window window);
bool get_property(Display* display, Window window, Atom type, const char* name, long& value);
