// The system theme's flat boxes: one-pixel outlines around plain fills.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "fl_boxdraw.h"

namespace {

constexpr Fl_Color EDGE = 0xC7CCD000;

void outline(int x, int y, int w, int h) { fl_rect(x, y, w, h); }
void inside(int x, int y, int w, int h) { fl_rectf(x + 1, y + 1, w - 2, h - 2); }
void round_outline(int x, int y, int w, int h) { fl_arc(x, y, w, h, 0, 360); }
void round_inside(int x, int y, int w, int h) { fl_pie(x + 1, y + 1, w - 2, h - 2, 0, 360); }

Fl_Color dark_edge(Fl_Color c) { return fl_color_average(FL_BLACK, c, 0.5f); }

void velt_up_frame(int x, int y, int w, int h, Fl_Color) {
  fl_color(EDGE);
  outline(x, y, w, h);
}

void velt_up_box(int x, int y, int w, int h, Fl_Color c) {
  velt_up_frame(x, y, w, h, c);
  Fl::set_box_color(fl_color_average(FL_WHITE, c, 0.4f));
  inside(x, y, w, h);
}

void velt_down_frame(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(dark_edge(c));
  outline(x, y, w, h);
}

void velt_down_box(int x, int y, int w, int h, Fl_Color c) {
  velt_down_frame(x, y, w, h, c);
  Fl::set_box_color(fl_color_average(FL_BLACK, c, 0.01f));
  inside(x, y, w, h);
}

void velt_thin_up_box(int x, int y, int w, int h, Fl_Color c) {
  velt_up_frame(x, y, w, h, c);
  Fl::set_box_color(c);
  inside(x, y, w, h);
}

void velt_thin_down_box(int x, int y, int w, int h, Fl_Color c) {
  velt_down_frame(x, y, w, h, c);
  Fl::set_box_color(c);
  inside(x, y, w, h);
}

void velt_thin_up_frame(int x, int y, int w, int h, Fl_Color c) { velt_up_frame(x, y, w, h, c); }

void velt_thin_down_frame(int x, int y, int w, int h, Fl_Color c) { velt_down_frame(x, y, w, h, c); }

void velt_round_up_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(dark_edge(c));
  round_outline(x, y, w, h);
  Fl::set_box_color(fl_color_average(FL_WHITE, c, 0.4f));
  round_inside(x, y, w, h);
}

void velt_round_down_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(dark_edge(c));
  round_outline(x, y, w, h);
  Fl::set_box_color(fl_color_average(FL_BLACK, c, 0.01f));
  round_inside(x, y, w, h);
}

void velt_border_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(FL_LIGHT1);
  outline(x, y, w, h);
  Fl::set_box_color(c);
  inside(x, y, w, h);
}

void velt_hover_border_box(int x, int y, int w, int h, Fl_Color c) {
  velt_border_box(x, y, w, h, c);
  fl_color(FL_SELECTION_COLOR);
  outline(x, y, w, h);
}

// The hover fill is a fixed light grey, whatever the widget's colour.
void velt_hover_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(dark_edge(c));
  outline(x, y, w, h);
  Fl::set_box_color(fl_color_average(FL_BLACK, FL_GRAY, 0.03f));
  inside(x, y, w, h);
}

void velt_hover_frame(int x, int y, int w, int h, Fl_Color c) {
  velt_up_box(x, y, w, h, c);
  fl_color(FL_SELECTION_COLOR);
  outline(x, y, w, h);
}

void velt_round_hover_box(int x, int y, int w, int h, Fl_Color c) {
  Fl::set_box_color(dark_edge(c));
  round_outline(x, y, w, h);
  Fl::set_box_color(fl_color_average(FL_BLACK, FL_GRAY, 0.03f));
  round_inside(x, y, w, h);
}

void velt_round_hover_frame(int x, int y, int w, int h, Fl_Color c) {
  velt_round_up_box(x, y, w, h, c);
  Fl::set_box_color(FL_SELECTION_COLOR);
  round_outline(x, y, w, h);
}

}  // namespace

Fl_Boxtype fl_define_FL_VELT_UP_BOX() {
  fl_internal_boxtype(_FL_VELT_UP_BOX, velt_up_box);
  fl_internal_boxtype(_FL_VELT_DOWN_BOX, velt_down_box);
  fl_internal_boxtype(_FL_VELT_UP_FRAME, velt_up_frame);
  fl_internal_boxtype(_FL_VELT_DOWN_FRAME, velt_down_frame);
  fl_internal_boxtype(_FL_VELT_THIN_UP_BOX, velt_thin_up_box);
  fl_internal_boxtype(_FL_VELT_THIN_DOWN_BOX, velt_thin_down_box);
  fl_internal_boxtype(_FL_VELT_THIN_UP_FRAME, velt_thin_up_frame);
  fl_internal_boxtype(_FL_VELT_THIN_DOWN_FRAME, velt_thin_down_frame);
  fl_internal_boxtype(_FL_VELT_ROUND_UP_BOX, velt_round_up_box);
  fl_internal_boxtype(_FL_VELT_ROUND_DOWN_BOX, velt_round_down_box);
  fl_internal_boxtype(_FL_VELT_BORDER_BOX, velt_border_box);
  fl_internal_boxtype(_FL_VELT_HOVER_BORDER_BOX, velt_hover_border_box);
  fl_internal_boxtype(_FL_HOVER_BOX, velt_hover_box);
  fl_internal_boxtype(_FL_HOVER_FRAME, velt_hover_frame);
  fl_internal_boxtype(_FL_ROUND_HOVER_BOX, velt_round_hover_box);
  fl_internal_boxtype(_FL_ROUND_HOVER_FRAME, velt_round_hover_frame);
  return _FL_VELT_UP_BOX;
}
