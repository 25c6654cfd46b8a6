// Round and rounded box types.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace {

enum { UPPER_LEFT, LOWER_RIGHT, CLOSED, FILL };

// The driver's arcs take a start angle and a sweep.
void part(void (*f)(int, int, int, int, double, double), int x, int y, int d, double a1, double a2) {
  f(x, y, d, d, a1, a2 - a1);
}

void draw(int which, int x, int y, int w, int h, int inset, Fl_Color color) {
  if (inset * 2 >= w) inset = (w - 1) / 2;
  if (inset * 2 >= h) inset = (h - 1) / 2;
  x += inset;
  y += inset;
  w -= 2 * inset;
  h -= 2 * inset;
  int d = w <= h ? w : h;
  if (d <= 1) return;
  fl_color(color);
  void (*f)(int, int, int, int, double, double) = which == FILL ? fl_pie : fl_arc_i;
  if (which >= CLOSED) {
    part(f, x + w - d, y, d, w <= h ? 0 : -90, w <= h ? 180 : 90);
    part(f, x, y + h - d, d, w <= h ? 180 : 90, w <= h ? 360 : 270);
  } else if (which == UPPER_LEFT) {
    part(f, x + w - d, y, d, 45, w <= h ? 180 : 90);
    part(f, x, y + h - d, d, w <= h ? 180 : 90, 225);
  } else {
    part(f, x, y + h - d, d, 225, w <= h ? 360 : 270);
    part(f, x + w - d, y, d, w <= h ? 360 : 270, 360 + 45);
  }
  if (which == FILL) {
    if (w < h)
      fl_rectf(x, y + d / 2, w, h - (d & -2));
    else if (w > h)
      fl_rectf(x + d / 2, y, w - (d & -2), h);
  } else {
    if (w < h) {
      if (which != UPPER_LEFT) fl_yxline(x + w - 1, y + d / 2 - 1, y + h - d / 2 + 1);
      if (which != LOWER_RIGHT) fl_yxline(x, y + d / 2 - 1, y + h - d / 2 + 1);
    } else if (w > h) {
      if (which != UPPER_LEFT) fl_xyline(x + d / 2 - 1, y + h - 1, x + w - d / 2 + 1);
      if (which != LOWER_RIGHT) fl_xyline(x + d / 2 - 1, y, x + w - d / 2 + 1);
    }
  }
}

void fl_round_up_box(int x, int y, int w, int h, Fl_Color bgcolor) {
  const uchar* g = fl_gray_ramp();
  draw(FILL, x, y, w, h, 2, Fl::box_color(bgcolor));
  draw(LOWER_RIGHT, x + 1, y, w - 2, h, 0, (Fl_Color)g[(int)'H']);
  draw(LOWER_RIGHT, x + 1, y, w - 2, h, 1, (Fl_Color)g[(int)'N']);
  draw(LOWER_RIGHT, x, y, w, h, 1, (Fl_Color)g[(int)'H']);
  draw(LOWER_RIGHT, x, y, w, h, 2, (Fl_Color)g[(int)'N']);
  draw(UPPER_LEFT, x, y, w, h, 2, (Fl_Color)g[(int)'U']);
  draw(UPPER_LEFT, x + 1, y, w - 2, h, 1, (Fl_Color)g[(int)'S']);
  draw(UPPER_LEFT, x, y, w, h, 1, (Fl_Color)g[(int)'W']);
  draw(UPPER_LEFT, x + 1, y, w - 2, h, 0, (Fl_Color)g[(int)'U']);
  draw(CLOSED, x, y, w, h, 0, (Fl_Color)g[(int)'A']);
}

void fl_round_down_box(int x, int y, int w, int h, Fl_Color bgcolor) {
  const uchar* g = fl_gray_ramp();
  draw(FILL, x, y, w, h, 2, Fl::box_color(bgcolor));
  draw(UPPER_LEFT, x + 1, y, w - 2, h, 0, (Fl_Color)g[(int)'N']);
  draw(UPPER_LEFT, x + 1, y, w - 2, h, 1, (Fl_Color)g[(int)'H']);
  draw(UPPER_LEFT, x, y, w, h, 0, (Fl_Color)g[(int)'N']);
  draw(UPPER_LEFT, x, y, w, h, 1, (Fl_Color)g[(int)'H']);
  draw(LOWER_RIGHT, x, y, w, h, 0, (Fl_Color)g[(int)'S']);
  draw(LOWER_RIGHT, x + 1, y, w - 2, h, 0, (Fl_Color)g[(int)'U']);
  draw(LOWER_RIGHT, x, y, w, h, 1, (Fl_Color)g[(int)'U']);
  draw(LOWER_RIGHT, x + 1, y, w - 2, h, 1, (Fl_Color)g[(int)'W']);
  draw(CLOSED, x, y, w, h, 2, (Fl_Color)g[(int)'A']);
}

const double offset[] = {0.0, 0.07612, 0.29289, 0.61732, 1.0};

void rbox(int fill, int x, int y, int w, int h) {
  int rsx = w * 2 / 5, rsy = h * 2 / 5;
  int rs = rsx > rsy ? rsy : rsx;
  if (rs > 15) rs = 15;
  if (rs == 5) rs = 4;
  if (rs == 7) rs = 8;
  if (fill)
    fl_begin_polygon();
  else
    fl_begin_loop();
  for (int i = 0; i < 5; i++) fl_vertex(x + offset[4 - i] * rs + 0.5, y + offset[i] * rs + 0.5);
  for (int i = 0; i < 5; i++) fl_vertex(x + offset[i] * rs + 0.5, y + h - 1 - offset[4 - i] * rs + 0.5);
  for (int i = 0; i < 5; i++)
    fl_vertex(x + w - 1 - offset[4 - i] * rs + 0.5, y + h - 1 - offset[i] * rs + 0.5);
  for (int i = 0; i < 5; i++) fl_vertex(x + w - 1 - offset[i] * rs + 0.5, y + offset[4 - i] * rs + 0.5);
  if (fill)
    fl_end_polygon();
  else
    fl_end_loop();
}

void fl_rflat_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(c);
  rbox(1, x, y, w, h);
  rbox(0, x, y, w, h);
}

void fl_rounded_frame(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(c);
  rbox(0, x, y, w, h);
}

void fl_rounded_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(c);
  rbox(1, x, y, w, h);
  fl_color(FL_BLACK);
  rbox(0, x, y, w, h);
}

void fl_rshadow_box(int x, int y, int w, int h, Fl_Color c) {
  fl_color(FL_DARK3);
  rbox(1, x + 3, y + 3, w, h);
  rbox(0, x + 3, y + 3, w, h);
  fl_rounded_box(x, y, w, h, c);
}

}  // namespace

Fl_Boxtype fl_define_FL_ROUND_UP_BOX() {
  fl_internal_boxtype(_FL_ROUND_DOWN_BOX, fl_round_down_box);
  fl_internal_boxtype(_FL_ROUND_UP_BOX, fl_round_up_box);
  return _FL_ROUND_UP_BOX;
}

Fl_Boxtype fl_define_FL_ROUNDED_BOX() {
  fl_internal_boxtype(_FL_ROUNDED_FRAME, fl_rounded_frame);
  fl_internal_boxtype(_FL_ROUNDED_BOX, fl_rounded_box);
  return _FL_ROUNDED_BOX;
}

Fl_Boxtype fl_define_FL_RFLAT_BOX() {
  fl_internal_boxtype(_FL_RFLAT_BOX, fl_rflat_box);
  return _FL_RFLAT_BOX;
}

Fl_Boxtype fl_define_FL_RSHADOW_BOX() {
  fl_internal_boxtype(_FL_RSHADOW_BOX, fl_rshadow_box);
  return _FL_RSHADOW_BOX;
}
