// The box table and the classic box drawers.
#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include "fl_boxdraw.h"

namespace {

int draw_active = 1;

}  // namespace

void fl_arc_to(int x, int y, int w, int h, double a1, double a2) { fl_arc(x, y, w, h, a1, a2 - a1); }
void fl_pie_to(int x, int y, int w, int h, double a1, double a2) { fl_pie(x, y, w, h, a1, a2 - a1); }

const uchar* fl_gray_ramp() {
  static const uchar active_ramp[24] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
                                        44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
  static const uchar inactive_ramp[24] = {43, 43, 44, 44, 44, 45, 45, 46, 46, 46, 47, 47,
                                          48, 48, 48, 49, 49, 49, 50, 50, 51, 51, 52, 52};
  return (draw_active ? active_ramp : inactive_ramp) - 'A';
}

// Each letter of s is a grey ramp step; the sides go top, left, bottom, right,
// inward by one pixel per round.
void fl_frame(const char* s, int x, int y, int w, int h) {
  const uchar* g = fl_gray_ramp();
  if (h <= 0 || w <= 0) return;
  while (*s) {
    fl_color(g[(int)*s++]);
    fl_xyline(x, y, x + w - 1);
    y++;
    if (--h <= 0 || !*s) break;
    fl_color(g[(int)*s++]);
    fl_yxline(x, y + h - 1, y);
    x++;
    if (--w <= 0 || !*s) break;
    fl_color(g[(int)*s++]);
    fl_xyline(x, y + h - 1, x + w - 1);
    if (--h <= 0 || !*s) break;
    fl_color(g[(int)*s++]);
    fl_yxline(x + w - 1, y + h - 1, y);
    if (--w <= 0) break;
  }
}

// The same with the sides in the order bottom, right, top, left.
void fl_frame2(const char* s, int x, int y, int w, int h) {
  const uchar* g = fl_gray_ramp();
  if (h <= 0 || w <= 0) return;
  while (*s) {
    fl_color(g[(int)*s++]);
    fl_xyline(x, y + h - 1, x + w - 1);
    if (--h <= 0 || !*s) break;
    fl_color(g[(int)*s++]);
    fl_yxline(x + w - 1, y + h - 1, y);
    if (--w <= 0 || !*s) break;
    fl_color(g[(int)*s++]);
    fl_xyline(x, y, x + w - 1);
    y++;
    if (--h <= 0 || !*s) break;
    fl_color(g[(int)*s++]);
    fl_yxline(x, y + h - 1, y);
    x++;
    if (--w <= 0) break;
  }
}

void fl_no_box(int, int, int, int, Fl_Color) {}

void fl_flat_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(c);
  fl_rectf(x, y, w, h);
}

void fl_thin_down_frame(int x, int y, int w, int h, Fl_Color) { fl_frame2("WWHH", x, y, w, h); }
void fl_thin_up_frame(int x, int y, int w, int h, Fl_Color) { fl_frame2("HHWW", x, y, w, h); }

void fl_thin_down_box(int x, int y, int w, int h, Fl_Color c) {
  fl_thin_down_frame(x, y, w, h, c);
  Fl::set_box_color(c);
  fl_rectf(x + 1, y + 1, w - 2, h - 2);
}

void fl_thin_up_box(int x, int y, int w, int h, Fl_Color c) {
  fl_thin_up_frame(x, y, w, h, c);
  Fl::set_box_color(c);
  fl_rectf(x + 1, y + 1, w - 2, h - 2);
}

void fl_up_frame(int x, int y, int w, int h, Fl_Color) { fl_frame2("AAWWMMTT", x, y, w, h); }
void fl_down_frame(int x, int y, int w, int h, Fl_Color) { fl_frame2("WWMMPPAA", x, y, w, h); }

void fl_up_box(int x, int y, int w, int h, Fl_Color c) {
  fl_up_frame(x, y, w, h, c);
  Fl::set_box_color(c);
  fl_rectf(x + 2, y + 2, w - 4, h - 4);
}

void fl_down_box(int x, int y, int w, int h, Fl_Color c) {
  fl_down_frame(x, y, w, h, c);
  Fl::set_box_color(c);
  fl_rectf(x + 2, y + 2, w - 4, h - 4);
}

namespace {

void fl_engraved_frame(int x, int y, int w, int h, Fl_Color) { fl_frame("HHWWWWHH", x, y, w, h); }
void fl_embossed_frame(int x, int y, int w, int h, Fl_Color) { fl_frame("WWHHHHWW", x, y, w, h); }

void fl_engraved_box(int x, int y, int w, int h, Fl_Color c) {
  fl_engraved_frame(x, y, w, h, c);
  Fl::set_box_color(c);
  fl_rectf(x + 2, y + 2, w - 4, h - 4);
}

void fl_embossed_box(int x, int y, int w, int h, Fl_Color c) {
  fl_embossed_frame(x, y, w, h, c);
  Fl::set_box_color(c);
  fl_rectf(x + 2, y + 2, w - 4, h - 4);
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

constexpr int BOX_TABLE_SIZE = 272;

Box fl_box_table[BOX_TABLE_SIZE] = {
    {fl_no_box, 0, 0, 0, 0, 1},
    {fl_flat_box, 0, 0, 0, 0, 1},
    {fl_up_box, 2, 2, 4, 4, 1},
    {fl_down_box, 2, 2, 4, 4, 1},
    {fl_up_frame, 2, 2, 4, 4, 1},
    {fl_down_frame, 2, 2, 4, 4, 1},
    {fl_thin_up_box, 1, 1, 2, 2, 1},
    {fl_thin_down_box, 1, 1, 2, 2, 1},
    {fl_thin_up_frame, 1, 1, 2, 2, 1},
    {fl_thin_down_frame, 1, 1, 2, 2, 1},
    {fl_engraved_box, 2, 2, 4, 4, 1},
    {fl_embossed_box, 2, 2, 4, 4, 1},
    {fl_engraved_frame, 2, 2, 4, 4, 1},
    {fl_embossed_frame, 2, 2, 4, 4, 1},
    {fl_rectbound, 1, 1, 2, 2, 1},
    {fl_rectbound, 1, 1, 5, 5, 0},  // shadow box
    {fl_border_frame, 1, 1, 2, 2, 1},
    {fl_border_frame, 1, 1, 5, 5, 0},  // shadow frame
    {fl_rectbound, 1, 1, 2, 2, 0},     // rounded box
    {fl_rectbound, 1, 1, 2, 2, 0},     // rounded shadow box
    {fl_border_frame, 1, 1, 2, 2, 0},  // rounded frame
    {fl_flat_box, 0, 0, 0, 0, 0},      // rounded flat box
    {fl_up_box, 3, 3, 6, 6, 0},        // round up box
    {fl_down_box, 3, 3, 6, 6, 0},      // round down box
    {fl_up_box, 0, 0, 0, 0, 0},        // diamond up box
    {fl_down_box, 0, 0, 0, 0, 0},      // diamond down box
    {fl_rectbound, 1, 1, 2, 2, 0},     // oval box
    {fl_rectbound, 1, 1, 2, 2, 0},     // oval shadow box
    {fl_border_frame, 1, 1, 2, 2, 0},  // oval frame
    {fl_flat_box, 0, 0, 0, 0, 0},      // oval flat box
};

void placeholder(int t, Fl_Box_Draw_F* f, uchar d) { fl_box_table[t] = {f, d, d, (uchar)(2 * d), (uchar)(2 * d), 0}; }

// The rows after the classic ones: hover boxes, the scheme families as
// classic placeholders until a scheme installs them, margin-only types and
// the free entries.
struct TableInit {
  TableInit() {
    placeholder(30, fl_up_box, 1);
    placeholder(31, fl_up_box, 1);
    placeholder(32, fl_up_box, 2);
    placeholder(33, fl_up_box, 2);
    static Fl_Box_Draw_F* const updown[4] = {fl_up_box, fl_down_box, fl_up_frame, fl_down_frame};
    placeholder(34, fl_up_box, 4);
    for (int t = 35; t <= 41; t++) placeholder(t, updown[(t - 34) % 4], 2);
    for (int t = 42; t <= 45; t++) placeholder(t, updown[(t - 42) % 4], 2);
    for (int t = 46; t <= 49; t++) placeholder(t, updown[(t - 46) % 4], 1);
    placeholder(50, fl_up_box, 2);
    placeholder(51, fl_down_box, 2);
    for (int t = 52; t <= 59; t++) placeholder(t, updown[(t - 52) % 4], 2);
    for (int t = 60; t <= 63; t++) placeholder(t, updown[t - 60], 1);
    static Fl_Box_Draw_F* const thin[4] = {fl_up_frame, fl_down_frame, fl_up_box, fl_down_box};
    for (int t = 64; t <= 67; t++) placeholder(t, thin[t - 64], 1);
    placeholder(68, fl_up_box, 2);
    placeholder(69, fl_down_box, 2);
    placeholder(70, fl_up_box, 1);
    placeholder(71, fl_down_box, 1);
    fl_box_table[72] = {fl_no_box, 0, 0, 18, 0, 0};
    fl_box_table[73] = {fl_no_box, 0, 0, 0, 18, 0};
    fl_box_table[74] = {fl_no_box, 0, 0, 18, 18, 0};
    for (int t = FL_FREE_BOXTYPE; t < BOX_TABLE_SIZE; t++) placeholder(t, (t - FL_FREE_BOXTYPE) % 2 ? fl_down_box : fl_up_box, 3);
  }
} table_init;

inline int in_table(int t) { return t >= 0 && t < BOX_TABLE_SIZE; }

}  // namespace

int Fl::box_dx(Fl_Boxtype t) { return in_table(t) ? fl_box_table[t].dx : 0; }
int Fl::box_dy(Fl_Boxtype t) { return in_table(t) ? fl_box_table[t].dy : 0; }
int Fl::box_dw(Fl_Boxtype t) { return in_table(t) ? fl_box_table[t].dw : 0; }
int Fl::box_dh(Fl_Boxtype t) { return in_table(t) ? fl_box_table[t].dh : 0; }
int Fl::draw_box_active() { return draw_active; }
Fl_Color Fl::box_color(Fl_Color c) { return draw_active ? c : fl_inactive(c); }
void Fl::set_box_color(Fl_Color c) { fl_color(box_color(c)); }
Fl_Box_Draw_F* Fl::get_boxtype(Fl_Boxtype t) { return in_table(t) ? fl_box_table[t].f : nullptr; }

void Fl::set_boxtype(Fl_Boxtype t, Fl_Box_Draw_F* f, uchar a, uchar b, uchar c, uchar d) {
  if (in_table(t)) fl_box_table[t] = {f, a, b, c, d, 1};
}

void Fl::set_boxtype(Fl_Boxtype to, Fl_Boxtype from) {
  if (in_table(to) && in_table(from)) fl_box_table[to] = fl_box_table[from];
}

void fl_internal_boxtype(Fl_Boxtype t, Fl_Box_Draw_F* f) {
  if (in_table(t) && !fl_box_table[t].set) {
    fl_box_table[t].f = f;
    fl_box_table[t].set = 1;
  }
}

void fl_draw_box(Fl_Boxtype t, int x, int y, int w, int h, Fl_Color c) {
  if (t && in_table(t) && fl_box_table[t].f) fl_box_table[t].f(x, y, w, h, c);
}

void Fl_Widget::draw_box() const {
  if (box()) {
    draw_active = active_r();
    fl_draw_box(box(), x(), y(), w(), h(), color());
    draw_active = 1;
  }
  draw_backdrop();
}

// Images are never drawn behind widgets.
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
