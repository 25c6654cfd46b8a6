// The "plastic" scheme: shaded boxes tinted with the box colour.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <string.h>

#include "fl_boxdraw.h"

namespace {

// A ramp grey mixed into the box colour; inactive boxes are washed towards grey.
Fl_Color shade_color(uchar gc, Fl_Color bc) {
  unsigned grgb = Fl::get_color((Fl_Color)gc);
  unsigned brgb = Fl::get_color(bc);
  int gray = (grgb >> 24) & 255;
  int red = gray * ((brgb >> 24) & 255) / 255 + gray * gray / 510;
  gray = (grgb >> 16) & 255;
  int green = gray * ((brgb >> 16) & 255) / 255 + gray * gray / 510;
  gray = (grgb >> 8) & 255;
  int blue = gray * ((brgb >> 8) & 255) / 255 + gray * gray / 510;
  if (red > 255) red = 255;
  if (green > 255) green = 255;
  if (blue > 255) blue = 255;
  if (Fl::draw_box_active()) return fl_rgb_color((uchar)red, (uchar)green, (uchar)blue);
  return fl_color_average(FL_GRAY, fl_rgb_color((uchar)red, (uchar)green, (uchar)blue), 0.75f);
}

void frame_rect(int x, int y, int w, int h, const char* c, Fl_Color bc) {
  const uchar* g = fl_gray_ramp();
  int b = ((int)strlen(c)) / 4 + 1;
  for (x += b, y += b, w -= 2 * b, h -= 2 * b; b > 1; b--) {
    fl_color(shade_color(g[(int)*c++], bc));
    fl_line(x, y + h + b, x + w - 1, y + h + b, x + w + b - 1, y + h);
    fl_color(shade_color(g[(int)*c++], bc));
    fl_line(x + w + b - 1, y + h, x + w + b - 1, y, x + w - 1, y - b);
    fl_color(shade_color(g[(int)*c++], bc));
    fl_line(x + w - 1, y - b, x, y - b, x - b, y);
    fl_color(shade_color(g[(int)*c++], bc));
    fl_line(x - b, y, x - b, y + h, x, y + h + b);
  }
}

void frame_round(int x, int y, int w, int h, const char* c, Fl_Color bc) {
  const uchar* g = fl_gray_ramp();
  int b = (int)strlen(c) / 4 + 1;
  if (w == h) {
    for (; b > 1; b--, x++, y++, w -= 2, h -= 2) {
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x, y, w, h, 45.0, 135.0);
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x, y, w, h, 315.0, 405.0);
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x, y, w, h, 225.0, 315.0);
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x, y, w, h, 135.0, 225.0);
    }
  } else if (w > h) {
    int d = h / 2;
    for (; b > 1; d--, b--, x++, y++, w -= 2, h -= 2) {
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x, y, h, h, 90.0, 135.0);
      fl_xyline(x + d, y, x + w - d);
      fl_arc_to(x + w - h, y, h, h, 45.0, 90.0);
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x + w - h, y, h, h, 315.0, 405.0);
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x + w - h, y, h, h, 270.0, 315.0);
      fl_xyline(x + d, y + h - 1, x + w - d);
      fl_arc_to(x, y, h, h, 225.0, 270.0);
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x, y, h, h, 135.0, 225.0);
    }
  } else {
    int d = w / 2;
    for (; b > 1; d--, b--, x++, y++, w -= 2, h -= 2) {
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x, y, w, w, 45.0, 135.0);
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x, y, w, w, 0.0, 45.0);
      fl_yxline(x + w - 1, y + d, y + h - d);
      fl_arc_to(x, y + h - w, w, w, 315.0, 360.0);
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x, y + h - w, w, w, 225.0, 315.0);
      fl_color(shade_color(g[(int)*c++], bc));
      fl_arc_to(x, y + h - w, w, w, 180.0, 225.0);
      fl_yxline(x, y + d, y + h - d);
      fl_arc_to(x, y, w, w, 135.0, 180.0);
    }
  }
}

void shade_rect(int x, int y, int w, int h, const char* c, Fl_Color bc) {
  const uchar* g = fl_gray_ramp();
  int i, j;
  int clen = (int)strlen(c) - 1;
  int chalf = clen / 2;
  int cstep = 1;
  if (h < w * 2) {
    // Horizontal bands.
    if (clen >= h) cstep = 2;
    for (i = 0, j = 0; j < chalf; i++, j += cstep) {
      fl_color(shade_color(g[(int)c[i]], bc));
      fl_xyline(x + 1, y + i, x + w - 2);
      fl_color(shade_color(g[c[i] - 2], bc));
      fl_point(x, y + i + 1);
      fl_point(x + w - 1, y + i + 1);
      fl_color(shade_color(g[(int)c[clen - i]], bc));
      fl_xyline(x + 1, y + h - i, x + w - 2);
      fl_color(shade_color(g[c[clen - i] - 2], bc));
      fl_point(x, y + h - i);
      fl_point(x + w - 1, y + h - i);
    }
    i = chalf / cstep;
    fl_color(shade_color(g[(int)c[chalf]], bc));
    fl_rectf(x + 1, y + i, w - 2, h - 2 * i + 1);
    fl_color(shade_color(g[c[chalf] - 2], bc));
    fl_yxline(x, y + i, y + h - i);
    fl_yxline(x + w - 1, y + i, y + h - i);
  } else {
    // Vertical bands.
    if (clen >= w) cstep = 2;
    for (i = 0, j = 0; j < chalf; i++, j += cstep) {
      fl_color(shade_color(g[(int)c[i]], bc));
      fl_yxline(x + i, y + 1, y + h - 1);
      fl_color(shade_color(g[c[i] - 2], bc));
      fl_point(x + i + 1, y);
      fl_point(x + i + 1, y + h);
      fl_color(shade_color(g[(int)c[clen - i]], bc));
      fl_yxline(x + w - 1 - i, y + 1, y + h - 1);
      fl_color(shade_color(g[c[clen - i] - 2], bc));
      fl_point(x + w - 2 - i, y);
      fl_point(x + w - 2 - i, y + h);
    }
    i = chalf / cstep;
    fl_color(shade_color(g[(int)c[chalf]], bc));
    fl_rectf(x + i, y + 1, w - 2 * i, h - 1);
    fl_color(shade_color(g[c[chalf] - 2], bc));
    fl_xyline(x + i, y, x + w - i);
    fl_xyline(x + i, y + h, x + w - i);
  }
}

void shade_round(int x, int y, int w, int h, const char* c, Fl_Color bc) {
  const uchar* g = fl_gray_ramp();
  int clen = (int)strlen(c) - 1;
  int chalf = clen / 2;
  const int na = 8;
  if (w > h) {
    int d = h / 2;
    for (int i = 0; i < chalf; i++, d--, x++, y++, w -= 2, h -= 2) {
      fl_color(shade_color(g[(int)c[i]], bc));
      fl_pie_to(x, y, h, h, 90.0, 135.0 + i * na);
      fl_xyline(x + d, y, x + w - d);
      fl_pie_to(x + w - h, y, h, h, 45.0 + i * na, 90.0);
      fl_color(shade_color(g[(int)c[i] - 2], bc));
      fl_pie_to(x + w - h, y, h, h, 315.0 + i * na, 405.0 + i * na);
      fl_color(shade_color(g[(int)c[clen - i]], bc));
      fl_pie_to(x + w - h, y, h, h, 270.0, 315.0 + i * na);
      fl_xyline(x + d, y + h - 1, x + w - d);
      fl_pie_to(x, y, h, h, 225.0 + i * na, 270.0);
      fl_color(shade_color(g[c[clen - i] - 2], bc));
      fl_pie_to(x, y, h, h, 135.0 + i * na, 225.0 + i * na);
    }
    fl_color(shade_color(g[(int)c[chalf]], bc));
    fl_rectf(x + d, y, w - h + 1, h + 1);
    fl_pie_to(x, y, h, h, 90.0, 270.0);
    fl_pie_to(x + w - h, y, h, h, 270.0, 450.0);
  } else {
    int d = w / 2;
    for (int i = 0; i < chalf; i++, d--, x++, y++, w -= 2, h -= 2) {
      fl_color(shade_color(g[(int)c[i]], bc));
      fl_pie_to(x, y, w, w, 45.0 + i * na, 135.0 + i * na);
      fl_color(shade_color(g[c[i] - 2], bc));
      fl_pie_to(x, y, w, w, 0.0 + i * na, 45.0 + i * na);
      fl_yxline(x + w - 1, y + d, y + h - d);
      fl_pie_to(x, y + h - w, w, w, 315.0 + i * na, 360.0 + i * na);
      fl_color(shade_color(g[(int)c[clen - i]], bc));
      fl_pie_to(x, y + h - w, w, w, 225.0 + i * na, 315.0 + i * na);
      fl_color(shade_color(g[c[clen - i] - 2], bc));
      fl_pie_to(x, y + h - w, w, w, 180.0 + i * na, 225.0 + i * na);
      fl_yxline(x, y + d, y + h - d);
      fl_pie_to(x, y, w, w, 135.0 + i * na, 180.0 + i * na);
    }
    fl_color(shade_color(g[(int)c[chalf]], bc));
    fl_rectf(x, y + d, w + 1, h - w + 1);
    fl_pie_to(x, y, w, w, 0.0, 180.0);
    fl_pie_to(x, y + h - w, w, w, 180.0, 360.0);
  }
}

void up_frame(int x, int y, int w, int h, Fl_Color c) { frame_rect(x, y, w, h - 1, "KLDIIJLM", c); }

void narrow_thin_box(int x, int y, int w, int h, Fl_Color c) {
  if (h <= 0 || w <= 0) return;
  const uchar* g = fl_gray_ramp();
  fl_color(shade_color(g[(int)'R'], c));
  fl_rectf(x + 1, y + 1, w - 2, h - 2);
  fl_color(shade_color(g[(int)'I'], c));
  if (w > 1) {
    fl_xyline(x + 1, y, x + w - 2);
    fl_xyline(x + 1, y + h - 1, x + w - 2);
  }
  if (h > 1) {
    fl_yxline(x, y + 1, y + h - 2);
    fl_yxline(x + w - 1, y + 1, y + h - 2);
  }
}

void thin_up_box(int x, int y, int w, int h, Fl_Color c) {
  if (w > 4 && h > 4) {
    shade_rect(x + 1, y + 1, w - 2, h - 3, "RQOQSUWQ", c);
    frame_rect(x, y, w, h - 1, "IJLM", c);
  } else {
    narrow_thin_box(x, y, w, h, c);
  }
}

void down_frame(int x, int y, int w, int h, Fl_Color c) { frame_rect(x, y, w, h - 1, "LLLLTTRR", c); }

void down_box(int x, int y, int w, int h, Fl_Color c) {
  if (w > 6 && h > 6) {
    shade_rect(x + 2, y + 2, w - 4, h - 5, "STUVWWWVT", c);
    down_frame(x, y, w, h, c);
  } else {
    narrow_thin_box(x, y, w, h, c);
  }
}

void down_round(int x, int y, int w, int h, Fl_Color c) {
  shade_round(x, y, w, h, "STUVWWWVT", c);
  frame_round(x, y, w, h, "IJLM", c);
}

}  // namespace

void fl_plastic_up_box(int x, int y, int w, int h, Fl_Color c) {
  if (w > 8 && h > 8) {
    shade_rect(x + 1, y + 1, w - 2, h - 3, "RVQNOPQRSTUVWVQ", c);
    frame_rect(x, y, w, h - 1, "IJLM", c);
  } else {
    thin_up_box(x, y, w, h, c);
  }
}

void fl_plastic_round_up_box(int x, int y, int w, int h, Fl_Color c) {
  shade_round(x, y, w, h, "RVQNOPQRSTUVWVQ", c);
  frame_round(x, y, w, h, "IJLM", c);
}

Fl_Boxtype fl_define_FL_PLASTIC_UP_BOX() {
  fl_internal_boxtype(_FL_PLASTIC_UP_BOX, fl_plastic_up_box);
  fl_internal_boxtype(_FL_PLASTIC_DOWN_BOX, down_box);
  fl_internal_boxtype(_FL_PLASTIC_UP_FRAME, up_frame);
  fl_internal_boxtype(_FL_PLASTIC_DOWN_FRAME, down_frame);
  fl_internal_boxtype(_FL_PLASTIC_THIN_UP_BOX, thin_up_box);
  fl_internal_boxtype(_FL_PLASTIC_THIN_DOWN_BOX, down_box);
  fl_internal_boxtype(_FL_PLASTIC_ROUND_UP_BOX, fl_plastic_round_up_box);
  fl_internal_boxtype(_FL_PLASTIC_ROUND_DOWN_BOX, down_round);
  fl_internal_boxtype(_FL_HOVER_BOX, fl_plastic_up_box);
  fl_internal_boxtype(_FL_HOVER_FRAME, fl_plastic_up_box);
  fl_internal_boxtype(_FL_ROUND_HOVER_BOX, fl_plastic_round_up_box);
  fl_internal_boxtype(_FL_ROUND_HOVER_FRAME, fl_plastic_round_up_box);
  return _FL_PLASTIC_UP_BOX;
}
