#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <SDL2/SDL_rect.h>
#include <stdlib.h>
#include <string.h>
#include "adt/adt_hooks.h"

Fl_Window* Fl_Window::current_ = nullptr;
char* Fl_Window::default_xclass_ = nullptr;
Fl_X* Fl_X::first = nullptr;

namespace {
int fl_window_ids = 0;
}

Fl_Region XRectangleRegion(int x, int y, int w, int h) {
  if (w < 0 || h < 0 || (w == 0 && h == 0)) return nullptr;
  SDL_Rect* r = new SDL_Rect;
  r->x = x;
  r->y = y;
  r->w = w;
  r->h = h;
  return r;
}

void XDestroyRegion(Fl_Region r) { delete r; }

void Fl_Window::_Fl_Window() {
  type(FL_WINDOW);
  box(FL_FLAT_BOX);
  if (Fl::scheme_bg_) {
    labeltype(FL_NORMAL_LABEL);
    align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    image(Fl::scheme_bg_);
  } else {
    labeltype(FL_NO_LABEL);
  }
  i = nullptr;
  xclass_ = nullptr;
  icon_ = new icon_data;
  memset(icon_, 0, sizeof(*icon_));
  iconlabel_ = nullptr;
  resizable(nullptr);
  size_range_set = 0;
  minw = maxw = minh = maxh = 0;
  dw = dh = aspect = 0;
  shape_data_ = nullptr;
  cursor_default = FL_CURSOR_DEFAULT;
  callback((Fl_Callback*)(void (*)())default_callback);
}

Fl_Window::Fl_Window(int X, int Y, int W, int H, const char* l) : Fl_Group(X, Y, W, H, l) {
  _Fl_Window();
  set_flag(FORCE_POSITION);
}

Fl_Window::Fl_Window(int W, int H, const char* l) : Fl_Group((Fl_Group::current(nullptr), 0), 0, W, H, l) {
  _Fl_Window();
  clear_visible();
}

Fl_Window::~Fl_Window() {
  hide();
  free(xclass_);
  xclass_ = nullptr;
  free_icons();
  delete icon_;
  icon_ = nullptr;
  if (i) {
    XDestroyRegion(i->region);
    delete i;
    i = nullptr;
  }
  // Never leave the event target pointing at a dead window.
  if (current_ == this) current_ = Fl::first_window();
}

Fl_Window* Fl_Window::current() { return current_; }

void Fl_Window::make_current() {
  current_ = this;
  fl_graphics_driver->clip_region(nullptr);
}

void Fl_Window::show() {
  if (!i) {
    Fl_X* x = new Fl_X;
    x->id = ++fl_window_ids;
    x->w = this;
    x->region = nullptr;
    x->wait_for_expose = 0;
    // Shown windows form a real list, newest first, so every one is flushed.
    x->next = Fl_X::first;
    Fl_X::first = x;
    i = x;
  }
  clear_flag(INVISIBLE);
  make_current();
  damage(FL_DAMAGE_ALL);
  layout();
}

void Fl_Window::hide() {
  set_flag(INVISIBLE);
  if (!i) return;
  Fl_X** pp = &Fl_X::first;
  for (; *pp != i; pp = &(*pp)->next)
    if (!*pp) return;
  *pp = i->next;
  Fl_X* ip = i;
  i = nullptr;
  // Windows inside this one go too.
  for (;;) {
    Fl_X* x = Fl_X::first;
    for (; x; x = x->next)
      if (x->w->window() == this) break;
    if (!x) break;
    x->w->hide();
  }
  if (Fl::modal_ == this) {
    Fl_Window* w;
    for (w = Fl::first_window(); w; w = Fl::next_window(w))
      if (w->modal()) break;
    Fl::modal_ = w;
  }
  fl_throw_focus(this);
  handle(FL_HIDE);
  XDestroyRegion(ip->region);
  delete ip;
}

int Fl_Window::handle(int ev) {
  if (parent() && ev == FL_SHOW && !i) show();
  return Fl_Group::handle(ev);
}

void Fl_Window::layout() {
  if (!(layout_flags() & ~(LAYOUT_X | LAYOUT_Y))) {
    clear_layout_flags();
    return;
  }
  Fl_Group::layout();
}

void Fl_Window::resize(int X, int Y, int W, int H) { Fl_Group::resize(X, Y, W, H); }

void Fl_Window::draw() {
  draw_box(box(), 0, 0, w(), h(), color());
  draw_children();
}

void Fl_Window::flush() {
  if (!shown()) return;
  make_current();
  if (layout_flags()) layout();
  draw();
}

void Fl_Window::label(const char*) {}
void Fl_Window::iconlabel(const char*) {}
void Fl_Window::label(const char*, const char*) {}
void Fl_Window::copy_label(const char* a) { Fl_Widget::copy_label(a); }

void Fl_Window::xclass(const char* xc) {
  if (xclass_) {
    free(xclass_);
    xclass_ = nullptr;
  }
  if (xc) {
    xclass_ = strdup(xc);
    if (!default_xclass_) default_xclass(xc);
  }
}

const char* Fl_Window::xclass() const {
  if (xclass_) return xclass_;
  return default_xclass();
}

void Fl_Window::default_xclass(const char* xc) {
  if (default_xclass_) {
    free(default_xclass_);
    default_xclass_ = nullptr;
  }
  if (xc) default_xclass_ = strdup(xc);
}

const char* Fl_Window::default_xclass() { return default_xclass_ ? default_xclass_ : "FLTK"; }

void Fl_Window::free_icons() {
  if (!icon_) return;
  icon_->legacy_icon = nullptr;
  delete[] icon_->icons;
  icon_->icons = nullptr;
  icon_->count = 0;
}

void Fl_Window::icon(const Fl_RGB_Image*) { free_icons(); }
void Fl_Window::icons(const Fl_RGB_Image*[], int) { free_icons(); }
void Fl_Window::default_icon(const Fl_RGB_Image*) {}
void Fl_Window::default_icons(const Fl_RGB_Image*[], int) {}
const void* Fl_Window::icon() const { return icon_ ? icon_->legacy_icon : nullptr; }
void Fl_Window::icon(const void* ic) {
  free_icons();
  if (icon_) icon_->legacy_icon = ic;
}
void Fl_X::set_icons() {}
void Fl_X::set_default_icons(const Fl_RGB_Image*[], int) {}

void Fl_Window::wait_for_expose() {
  while (i && i->wait_for_expose) Fl::wait();
}

int Fl_Window::x_root() const {
  Fl_Window* p = window();
  if (p) return p->x_root() + x();
  return x();
}

int Fl_Window::y_root() const {
  Fl_Window* p = window();
  if (p) return p->y_root() + y();
  return y();
}

void Fl_Window::default_callback(Fl_Window* win, void* v) { Fl::atclose(win, v); }

void Fl::default_atclose(Fl_Window* window, void* v) {
  window->hide();
  Fl_Widget::default_callback(window, v);
}

void (*Fl::atclose)(Fl_Window*, void*) = Fl::default_atclose;
static const adt::HookRegistrar atcloseRegistrar(Fl::atclose, "Fl::atclose");

void Fl_Window::cursor(Fl_Cursor c) {
  Fl_Window* toplevel = top_window();
  if (toplevel && toplevel != this) {
    toplevel->cursor(c);
    return;
  }
  if (c == FL_CURSOR_DEFAULT) c = cursor_default;
  if (i) Fl_X::set_cursor(c);
}

void Fl_Window::default_cursor(Fl_Cursor c) {
  cursor_default = c;
  cursor(c);
}

void Fl_Window::cursor(const Fl_RGB_Image* image, int hotx, int hoty) {
  Fl_Window* toplevel = top_window();
  if (!toplevel) toplevel = this;
  if (!toplevel->i) return;
  if (!Fl_X::set_cursor(image, hotx, hoty)) cursor(FL_CURSOR_DEFAULT);
}

void fl_cursor(Fl_Cursor c) {
  if (Fl::first_window()) Fl::first_window()->cursor(c);
}
void fl_cursor(Fl_Cursor c, Fl_Color, Fl_Color) { fl_cursor(c); }

// Window list.

Fl_Window* Fl::first_window() {
  Fl_X* i = Fl_X::first;
  return i ? i->w : nullptr;
}

Fl_Window* Fl::next_window(const Fl_Window* window) {
  Fl_X* i = window ? Fl_X::i(window) : nullptr;
  i = i ? i->next : nullptr;
  return i ? i->w : nullptr;
}

void Fl::first_window(Fl_Window* window) {
  if (!window || !window->shown()) return;
  fl_find(Fl_X::i(window)->id);
}

Fl_Window* fl_find(int id) {
  Fl_X* window;
  for (Fl_X** pp = &Fl_X::first; (window = *pp); pp = &window->next) {
    if (window->id == id) {
      if (window != Fl_X::first && !Fl::modal()) {
        *pp = window->next;
        window->next = Fl_X::first;
        Fl_X::first = window;
      }
      return window->w;
    }
  }
  return nullptr;
}

void Fl::redraw() {
  for (Fl_X* i = Fl_X::first; i; i = i->next) i->w->redraw();
}

void Fl::flush() {
  if (!damage_) return;
  damage_ = 0;
  for (Fl_X* i = Fl_X::first; i;) {
    Fl_X* next = i->next;
    Fl_Window* wi = i->w;
    if (i->wait_for_expose) {
      damage_ = 1;
      i = next;
      continue;
    }
    Fl_Widget_Tracker keep(wi);
    if (wi->visible_r() && wi->damage()) {
      wi->flush();
      if (keep.exists()) wi->clear_damage();
    }
    if (keep.exists() && Fl_X::i(wi) == i) {
      XDestroyRegion(i->region);
      i->region = nullptr;
    }
    i = next;
  }
}

// Damage.

void Fl_Widget::damage(uchar fl) {
  if (type() < FL_WINDOW) {
    damage(fl, x(), y(), w(), h());
  } else {
    Fl_X* i = Fl_X::i((Fl_Window*)this);
    if (!i) return;
    if (i->region) {
      XDestroyRegion(i->region);
      i->region = nullptr;
    }
    damage_ |= fl;
    Fl::damage_ = 1;
  }
}

void Fl_Widget::damage(uchar fl, int X, int Y, int W, int H) {
  Fl_Widget* wi = this;
  while (wi->type() < FL_WINDOW) {
    wi->damage_ |= fl;
    wi = wi->parent();
    if (!wi) return;
    fl = FL_DAMAGE_CHILD;
  }
  Fl_X* i = Fl_X::i((Fl_Window*)wi);
  if (!i) return;
  if (X < 0) {
    W += X;
    X = 0;
  }
  if (Y < 0) {
    H += Y;
    Y = 0;
  }
  if (W > wi->w() - X) W = wi->w() - X;
  if (H > wi->h() - Y) H = wi->h() - Y;
  if (W <= 0 || H <= 0) return;
  if (!X && !Y && W == wi->w() && H == wi->h()) {
    wi->damage(fl);
    return;
  }
  if (wi->damage()) {
    wi->damage_ |= fl;
  } else {
    XDestroyRegion(i->region);
    i->region = XRectangleRegion(X, Y, W, H);
    wi->damage_ = fl;
  }
  Fl::damage_ = 1;
}

void Fl_Widget::redraw() { damage(FL_DAMAGE_ALL); }

Fl_Window* Fl_Widget::window() const {
  for (Fl_Widget* o = parent(); o; o = o->parent())
    if (o->type() >= FL_WINDOW) return (Fl_Window*)o;
  return nullptr;
}

Fl_Window* Fl_Widget::top_window() const {
  const Fl_Widget* w = this;
  while (w->parent()) w = w->parent();
  return const_cast<Fl_Widget*>(w)->as_window();
}

Fl_Window* Fl_Widget::top_window_offset(int& xoff, int& yoff) const {
  xoff = yoff = 0;
  const Fl_Widget* w = this;
  while (w && w->window()) {
    xoff += w->x();
    yoff += w->y();
    w = w->window();
  }
  return w ? const_cast<Fl_Widget*>(w)->as_window() : nullptr;
}
