// The box table with plain drawers; schemes install their own.
#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

namespace {

int draw_active = 1;

void fl_no_box(int, int, int, int, Fl_Color) {}

void fl_flat_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(c);
  fl_rectf(x, y, w, h);
}

void frame(int x, int y, int w, int h, Fl_Color light, Fl_Color dark) {
  fl_color(Fl::box_color(light));
  fl_xyline(x, y + h - 1, x, y, x + w - 1);
  fl_color(Fl::box_color(dark));
  fl_xyline(x + 1, y + h - 1, x + w - 1, y);
}

void fl_up_frame(int x, int y, int w, int h, Fl_Color) { frame(x, y, w, h, FL_LIGHT3, FL_DARK3); }
void fl_down_frame(int x, int y, int w, int h, Fl_Color) { frame(x, y, w, h, FL_DARK3, FL_LIGHT3); }

void fl_up_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(c);
  fl_rectf(x + 1, y + 1, w - 2, h - 2);
  fl_up_frame(x, y, w, h, c);
}

void fl_down_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(c);
  fl_rectf(x + 1, y + 1, w - 2, h - 2);
  fl_down_frame(x, y, w, h, c);
}

void fl_border_frame(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(c);
  fl_rect(x, y, w, h);
}

void fl_rectbound(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(FL_DARK1);
  fl_rect(x, y, w, h);
  Fl::set_box_color(c);
  fl_rectf(x + 1, y + 1, w - 2, h - 2);
}

struct Box {
  Fl_Box_Draw_F* f;
  uchar dx, dy, dw, dh;
  int set;
};

Box fl_box_table[272] = {
    {fl_no_box, 0, 0, 0, 0, 1},        {fl_flat_box, 0, 0, 0, 0, 1},      {fl_up_box, 2, 2, 4, 4, 1},
    {fl_down_box, 2, 2, 4, 4, 1},      {fl_up_frame, 2, 2, 4, 4, 1},      {fl_down_frame, 2, 2, 4, 4, 1},
    {fl_up_box, 1, 1, 2, 2, 1},        {fl_down_box, 1, 1, 2, 2, 1},      {fl_up_frame, 1, 1, 2, 2, 1},
    {fl_down_frame, 1, 1, 2, 2, 1},    {fl_up_box, 2, 2, 4, 4, 1},        {fl_down_box, 2, 2, 4, 4, 1},
    {fl_up_frame, 2, 2, 4, 4, 1},      {fl_down_frame, 2, 2, 4, 4, 1},    {fl_rectbound, 1, 1, 2, 2, 1},
    {fl_rectbound, 1, 1, 5, 5, 0},     {fl_border_frame, 1, 1, 2, 2, 1},  {fl_rectbound, 1, 1, 5, 5, 0},
    {fl_rectbound, 1, 1, 2, 2, 0},     {fl_rectbound, 1, 1, 2, 2, 0},     {fl_rectbound, 1, 1, 2, 2, 0},
    {fl_rectbound, 0, 0, 0, 0, 0},     {fl_up_box, 3, 3, 6, 6, 0},        {fl_down_box, 3, 3, 6, 6, 0},
    {fl_up_box, 0, 0, 0, 0, 0},        {fl_down_box, 0, 0, 0, 0, 0},      {fl_rectbound, 1, 1, 2, 2, 0},
    {fl_rectbound, 1, 1, 2, 2, 0},     {fl_rectbound, 1, 1, 2, 2, 0},     {fl_rectbound, 0, 0, 0, 0, 0},
};

struct TableInit {
  TableInit() {
    for (int i = 30; i < 272; i++) {
      if (fl_box_table[i].f) continue;
      bool down = (i % 2) == 1;
      fl_box_table[i] = {down ? fl_down_box : fl_up_box, 2, 2, 4, 4, 0};
    }
    for (int i = 30; i <= 33; i++) fl_box_table[i] = {fl_up_box, (uchar)(i < 32 ? 1 : 2), (uchar)(i < 32 ? 1 : 2),
                                                      (uchar)(i < 32 ? 2 : 4), (uchar)(i < 32 ? 2 : 4), 0};
    fl_box_table[72] = {fl_no_box, 0, 0, 18, 0, 0};
    fl_box_table[73] = {fl_no_box, 0, 0, 0, 18, 0};
    fl_box_table[74] = {fl_no_box, 0, 0, 18, 18, 0};
  }
} table_init;

}  // namespace

const uchar* fl_gray_ramp() {
  static const uchar active_ramp[24] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
                                        44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
  static const uchar inactive_ramp[24] = {43, 43, 44, 44, 44, 45, 45, 46, 46, 46, 47, 47,
                                          48, 48, 48, 49, 49, 49, 50, 50, 51, 51, 52, 52};
  return (draw_active ? active_ramp : inactive_ramp) - 'A';
}

int Fl::box_dx(Fl_Boxtype t) { return fl_box_table[t].dx; }
int Fl::box_dy(Fl_Boxtype t) { return fl_box_table[t].dy; }
int Fl::box_dw(Fl_Boxtype t) { return fl_box_table[t].dw; }
int Fl::box_dh(Fl_Boxtype t) { return fl_box_table[t].dh; }
int Fl::draw_box_active() { return draw_active; }
Fl_Color Fl::box_color(Fl_Color c) { return draw_active ? c : fl_inactive(c); }
void Fl::set_box_color(Fl_Color c) { fl_color(box_color(c)); }
Fl_Box_Draw_F* Fl::get_boxtype(Fl_Boxtype t) { return fl_box_table[t].f; }

void Fl::set_boxtype(Fl_Boxtype t, Fl_Box_Draw_F* f, uchar a, uchar b, uchar c, uchar d) {
  fl_box_table[t] = {f, a, b, c, d, 1};
}

void Fl::set_boxtype(Fl_Boxtype to, Fl_Boxtype from) { fl_box_table[to] = fl_box_table[from]; }

void fl_internal_boxtype(Fl_Boxtype t, Fl_Box_Draw_F* f) {
  if (!fl_box_table[t].set) {
    fl_box_table[t].f = f;
    fl_box_table[t].set = 1;
  }
}

void fl_draw_box(Fl_Boxtype t, int x, int y, int w, int h, Fl_Color c) {
  if (t && fl_box_table[t].f) fl_box_table[t].f(x, y, w, h, c);
}

void Fl_Widget::draw_box() const {
  if (box()) {
    draw_active = active_r();
    fl_box_table[box()].f(x(), y(), w(), h(), color());
    draw_active = 1;
  }
  draw_backdrop();
}

void Fl_Widget::draw_backdrop() const {}

void Fl_Widget::draw_box(Fl_Boxtype t, Fl_Color c) const { draw_box(t, x(), y(), w(), h(), c); }

void Fl_Widget::draw_box(Fl_Boxtype t, int X, int Y, int W, int H, Fl_Color c) const {
  draw_active = active_r();
  fl_draw_box(t, X, Y, W, H, c);
  draw_active = 1;
}

void Fl_Widget::draw_box(Fl_Boxtype t, Fl_Color c, bool active) const {
  draw_active = active;
  fl_draw_box(t, x(), y(), w(), h(), c);
  draw_active = 1;
}
