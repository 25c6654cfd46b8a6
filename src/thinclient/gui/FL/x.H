// The SDL driver's record of a shown window, and driver-level helpers.
#pragma once

#include <FL/Fl_Window.H>

struct SDL_Rect;
typedef SDL_Rect* Fl_Region;
class Fl_RGB_Image;

class Fl_X {
 public:
  int id;
  Fl_Window* w;
  Fl_Region region;
  Fl_X* next;
  int wait_for_expose;

  static Fl_X* first;
  static int cursor_hint_shift;

  static Fl_X* i(const Fl_Window* w) { return w->i; }
  static void i(Fl_Window* w, Fl_X* x) { w->i = x; }
  static int set_cursor(Fl_Cursor c);
  static int set_cursor(const Fl_RGB_Image* image, int hotx, int hoty);
  void set_icons();
  static void set_default_icons(const Fl_RGB_Image* images[], int count);
};

Fl_Region XRectangleRegion(int x, int y, int w, int h);
void XDestroyRegion(Fl_Region r);
Fl_Window* fl_find(int id);
