// The "gleam" scheme: a light top third fading into the box colour.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "fl_boxdraw.h"

namespace {

void gleam_color(Fl_Color c) { fl_color(Fl::draw_box_active() ? c : fl_inactive(c)); }

void shade_rect_top_bottom(int x, int y, int w, int h, Fl_Color fg1, Fl_Color fg2, float th) {
  if (w <= 0 || h <= 0) return;
  int third = h / 3;
  gleam_color(fg1);
  fl_rectf(x, y, w, third + 1);
  int rest = h - third;
  Fl_Color mid = fl_color_average(fg1, fg2, th);
  for (int j = 0; j < rest; j++) {
    float k = 1.0f - 0.10f * (float)j / (float)rest;
    gleam_color(fl_color_average(mid, fg1, k));
    fl_xyline(x, y + third + j, x + w - 1);
  }
}

void frame_rect(int x, int y, int w, int h, Fl_Color fg1, Fl_Color fg2, Fl_Color lc) {
  gleam_color(fg1);
  fl_xyline(x, y + h - 1, x + w - 1);
  fl_yxline(x + w - 1, y, y + h - 1);
  gleam_color(fg2);
  fl_xyline(x, y, x + w - 1);
  fl_yxline(x, y, y + h - 1);
  gleam_color(lc);
  fl_xyline(x + 1, y + h - 2, x + w - 2);
  fl_yxline(x + w - 2, y + 1, y + h - 2);
}

void frame_rect_up(int x, int y, int w, int h, Fl_Color bc, Fl_Color lc, float th1, float th2) {
  frame_rect(x, y, w, h, fl_color_average(fl_darker(bc), FL_BLACK, th1), fl_color_average(bc, FL_WHITE, th2), lc);
}

void frame_rect_down(int x, int y, int w, int h, Fl_Color bc, Fl_Color lc, float th1, float th2) {
  frame_rect(x, y, w, h, fl_color_average(bc, FL_WHITE, th1), fl_color_average(FL_BLACK, bc, th2), lc);
}

void up_frame(int x, int y, int w, int h, Fl_Color c) {
  frame_rect_up(x, y, w, h, c, fl_color_average(c, FL_WHITE, .25f), .55f, .05f);
}

void thin_up_box(int x, int y, int w, int h, Fl_Color c) {
  shade_rect_top_bottom(x, y, w, h, c, FL_WHITE, .25f);
  frame_rect_up(x, y, w, h, c, fl_color_average(c, FL_WHITE, .45f), .25f, .15f);
}

void down_frame(int x, int y, int w, int h, Fl_Color c) {
  frame_rect_down(x, y, w, h, fl_darker(c), fl_darker(c), .25f, .95f);
}

void down_box(int x, int y, int w, int h, Fl_Color c) {
  shade_rect_top_bottom(x, y, w, h, c, FL_BLACK, .65f);
  frame_rect_down(x, y, w, h, c, fl_color_average(c, FL_BLACK, .05f), .05f, .95f);
}

void thin_down_box(int x, int y, int w, int h, Fl_Color c) {
  shade_rect_top_bottom(x, y, w, h, c, FL_BLACK, .85f);
  frame_rect_down(x, y, w, h, c, fl_color_average(c, FL_BLACK, .45f), .35f, 0.85f);
}

}  // namespace

void fl_gleam_up_box(int x, int y, int w, int h, Fl_Color c) {
  shade_rect_top_bottom(x, y, w, h, c, FL_WHITE, .15f);
  frame_rect_up(x, y, w, h, c, fl_color_average(c, FL_WHITE, .05f), .15f, .05f);
}

Fl_Boxtype fl_define_FL_GLEAM_UP_BOX() {
  fl_internal_boxtype(_FL_GLEAM_UP_BOX, fl_gleam_up_box);
  fl_internal_boxtype(_FL_GLEAM_DOWN_BOX, down_box);
  fl_internal_boxtype(_FL_GLEAM_UP_FRAME, up_frame);
  fl_internal_boxtype(_FL_GLEAM_DOWN_FRAME, down_frame);
  fl_internal_boxtype(_FL_GLEAM_THIN_UP_BOX, thin_up_box);
  fl_internal_boxtype(_FL_GLEAM_THIN_DOWN_BOX, thin_down_box);
  fl_internal_boxtype(_FL_GLEAM_ROUND_UP_BOX, fl_gleam_up_box);
  fl_internal_boxtype(_FL_GLEAM_ROUND_DOWN_BOX, down_box);
  fl_internal_boxtype(_FL_HOVER_BOX, fl_gleam_up_box);
  fl_internal_boxtype(_FL_HOVER_FRAME, fl_gleam_up_box);
  fl_internal_boxtype(_FL_ROUND_HOVER_BOX, fl_gleam_up_box);
  fl_internal_boxtype(_FL_ROUND_HOVER_FRAME, fl_gleam_up_box);
  return _FL_GLEAM_UP_BOX;
}
