// Label drawing in its plainest form: symbols for "@" labels, else one line
// of text aligned in the box.
#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>
#include <string.h>

char fl_draw_shortcut = 0;

void Fl_Label::draw(int X, int Y, int W, int H, Fl_Align align) const {
  if (!value || type == FL_NO_LABEL) return;
  fl_font(font, size);
  fl_color(color);
  if (value[0] == '@' && fl_draw_symbol(value, X, Y, W, H, color)) return;
  int n = (int)strlen(value);
  int tw = (int)fl_width(value, n);
  int tx = X + (W - tw) / 2;
  if (align & FL_ALIGN_LEFT) tx = X;
  if (align & FL_ALIGN_RIGHT) tx = X + W - tw;
  int ty = Y + (H + fl_height()) / 2 - fl_descent();
  if (align & FL_ALIGN_TOP) ty = Y + fl_height() - fl_descent();
  if (align & FL_ALIGN_BOTTOM) ty = Y + H - fl_descent();
  fl_draw(value, n, tx, ty);
}

void Fl_Label::draw_with_special_symbols(int X, int Y, int W, int H, Fl_Align align) const {
  draw(X, Y, W, H, align);
}

void Fl_Label::measure(int& W, int& H) const {
  if (!value) {
    W = H = 0;
    return;
  }
  fl_font(font, size);
  W = (int)fl_width(value);
  H = fl_height();
}

void Fl_Widget::draw_label() const {
  int X = x() + Fl::box_dx(box());
  int W = w() - Fl::box_dw(box());
  if (W > 11 && (align() & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT))) {
    X += 3;
    W -= 6;
  }
  draw_label(X, y() + Fl::box_dy(box()), W, h() - Fl::box_dh(box()));
}

void Fl_Widget::draw_label(int X, int Y, int W, int H) const {
  if ((align() & 15) && !(align() & FL_ALIGN_INSIDE)) return;
  draw_label(X, Y, W, H, align());
}

void Fl_Widget::draw_label(int X, int Y, int W, int H, Fl_Align a) const {
  Fl_Label l1 = label_data();
  if (!active_r()) l1.color = fl_inactive(l1.color);
  l1.draw(X, Y, W, H, a);
}

double fl_width(const char* c) {
  if (!c) return 0;
  return fl_graphics_driver->width(c, (int)strlen(c));
}

void fl_draw(const char* str, int x, int y) {
  if (str) fl_draw(str, (int)strlen(str), x, y);
}

void fl_draw(int angle, const char* str, int x, int y) {
  if (str) fl_draw(angle, str, (int)strlen(str), x, y);
}
