#include "gui_window.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

gui::Window::Window(const adt::LongString& c, unsigned flags)
    : Fl_Group((Fl_Group::current(nullptr), 0), 0, 640, 480), windowFlags(flags), caption(c) {
  end();
  clear_visible();
}

gui::Window::~Window() {
  modality.clearModal();
  if (parent()) parent()->remove(this);
}

void gui::Window::show(Fl_Group* parent) {
  if (!parent) parent = Fl::first_window();
  if (parent && this->parent() != parent) parent->add(this);
  Fl_Group::show();
  redraw();
}

void gui::Window::calc_size(int& W, int& H) {
  W = w();
  H = h();
}

void gui::Window::set_calc_size() {
  int W = w(), H = h();
  calc_size(W, H);
  size(W, H);
}

int gui::Window::handle(int event) { return Fl_Group::handle(event); }

void gui::Window::draw() {
  const WindowStyle& s = _style ? *_style : WindowStyle::defaultStyleRef();
  drawBox(SDL_Rect{x(), y(), w(), h()}, BorderRadius{false, s.cornerRadius, s.cornerRadius}, s.color, s.edgeColor, dcAll,
          deAll, 255, false);
  draw_children();
}
