// The driver's state, clip stack, integer primitives and themed shapes.
#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>
#include <SDL2/SDL_rect.h>
#include <string.h>

#include "gui_painter.h"

const Fl_Graphics_Driver::matrix Fl_Graphics_Driver::m0 = {1, 0, 0, 1, 0, 0};

Fl_Graphics_Driver::Fl_Graphics_Driver() {
  current_matrix = m0;
  for (matrix& m : matrix_stack) m = m0;
  for (Fl_Region& r : clip_stack) r = nullptr;
  matrix_ref = &current_matrix;
}

Fl_Graphics_Driver::~Fl_Graphics_Driver() {
  free(points);
  for (int i = 0; i <= clip_depth && i < FL_REGION_STACK_SIZE; i++) XDestroyRegion(clip_stack[i]);
}

namespace {
paint::Painter* painter() { return paint::draw; }
}  // namespace

// Clip stack.

void Fl_Graphics_Driver::push_clip(int x, int y, int w, int h) {
  Fl_Region r = nullptr;
  if ((w > 0 || h > 0) && w >= 0 && h >= 0) {
    r = XRectangleRegion(x, y, w, h);
    Fl_Region current = clip_stack[clip_depth];
    if (current) {
      SDL_Rect temp{0, 0, 0, 0};
      SDL_IntersectRect(current, r, &temp);
      if (temp.w < 0) temp.w = 0;
      if (temp.h < 0) temp.h = 0;
      *r = temp;
    }
  }
  if (clip_depth < FL_REGION_STACK_SIZE - 1) {
    clip_stack[++clip_depth] = r;
  } else {
    Fl::warning("fl_push_clip: clip stack overflow!\n");
    XDestroyRegion(r);
    clip_overflow++;
  }
  fl_graphics_driver->restore_clip();
}

void Fl_Graphics_Driver::push_no_clip() {
  if (clip_depth < FL_REGION_STACK_SIZE - 1) {
    clip_stack[++clip_depth] = nullptr;
  } else {
    Fl::warning("fl_push_no_clip: clip stack overflow!\n");
    clip_overflow++;
  }
  fl_graphics_driver->restore_clip();
}

void Fl_Graphics_Driver::pop_clip() {
  if (clip_overflow > 0) {
    // The matching push was refused; the entries below stay in force.
    clip_overflow--;
  } else if (clip_depth > 0) {
    XDestroyRegion(clip_stack[clip_depth]);
    clip_stack[clip_depth--] = nullptr;
  } else {
    Fl::warning("fl_pop_clip: clip stack underflow!\n");
  }
  fl_graphics_driver->restore_clip();
}

void Fl_Graphics_Driver::restore_clip() {
  clip_state_number++;
  paint::Painter* p = painter();
  if (!p) return;
  Fl_Region r = clip_stack[clip_depth];
  if (!r)
    p->unclip();
  else
    p->clip(r->x, r->y, r->w, r->h);
}

void Fl_Graphics_Driver::clip_region(Fl_Region r) {
  XDestroyRegion(clip_stack[clip_depth]);
  clip_stack[clip_depth] = r;
  restore_clip();
}

Fl_Region Fl_Graphics_Driver::clip_region() { return clip_stack[clip_depth]; }

int Fl_Graphics_Driver::not_clipped(int x, int y, int w, int h) {
  if (x + w <= 0 || y + h <= 0) return 0;
  Fl_Region r = clip_stack[clip_depth];
  if (!r) return 1;
  return (x + w >= r->x && y + h >= r->y && r->x + r->w >= x && r->y + r->h >= y) ? 1 : 0;
}

int Fl_Graphics_Driver::clip_box(int x, int y, int w, int h, int& X, int& Y, int& W, int& H) {
  X = x;
  Y = y;
  W = w;
  H = h;
  Fl_Region r = clip_stack[clip_depth];
  if (!r) return 0;
  X = x > r->x ? x : r->x;
  W = ((x + w) < (r->x + r->w) ? (x + w) : (r->x + r->w)) - X;
  Y = y > r->y ? y : r->y;
  H = ((y + h) < (r->y + r->h) ? (y + h) : (r->y + r->h)) - Y;
  if (H <= 0 || W <= 0) return 2;
  return (X != x || Y != y || W != w || H != h) ? 1 : 0;
}

// Integer primitives.

void Fl_Graphics_Driver::point(int x, int y) {
  if (paint::Painter* p = painter()) p->point(x, y);
}

void Fl_Graphics_Driver::line(int x, int y, int x1, int y1) {
  if (paint::Painter* p = painter()) p->line(x, y, x1, y1);
}

void Fl_Graphics_Driver::line(int x, int y, int x1, int y1, int x2, int y2) {
  SDL_Point pts[3] = {{x, y}, {x1, y1}, {x2, y2}};
  if (paint::Painter* p = painter()) p->polylineStrip(pts, 3);
}

void Fl_Graphics_Driver::xyline(int x, int y, int x1) {
  if (paint::Painter* p = painter()) p->line(x, y, x1, y);
}

void Fl_Graphics_Driver::xyline(int x, int y, int x1, int y2) {
  SDL_Point pts[3] = {{x, y}, {x1, y}, {x1, y2}};
  if (paint::Painter* p = painter()) p->polylineStrip(pts, 3);
}

void Fl_Graphics_Driver::xyline(int x, int y, int x1, int y2, int x3) {
  SDL_Point pts[4] = {{x, y}, {x1, y}, {x1, y2}, {x3, y2}};
  if (paint::Painter* p = painter()) p->polylineStrip(pts, 4);
}

void Fl_Graphics_Driver::yxline(int x, int y, int y1) {
  if (paint::Painter* p = painter()) p->line(x, y, x, y1);
}

void Fl_Graphics_Driver::yxline(int x, int y, int y1, int x2) {
  SDL_Point pts[3] = {{x, y}, {x, y1}, {x2, y1}};
  if (paint::Painter* p = painter()) p->polylineStrip(pts, 3);
}

void Fl_Graphics_Driver::yxline(int x, int y, int y1, int x2, int y3) {
  SDL_Point pts[4] = {{x, y}, {x, y1}, {x2, y1}, {x2, y3}};
  if (paint::Painter* p = painter()) p->polylineStrip(pts, 4);
}

void Fl_Graphics_Driver::loop(int x0, int y0, int x1, int y1, int x2, int y2) {
  SDL_Point pts[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
  if (paint::Painter* p = painter()) p->polylineLoop(pts, 3);
}

void Fl_Graphics_Driver::loop(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  SDL_Point pts[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
  if (paint::Painter* p = painter()) p->polylineLoop(pts, 4);
}

void Fl_Graphics_Driver::polygon(int x0, int y0, int x1, int y1, int x2, int y2) {
  int xy[6] = {x0, y0, x1, y1, x2, y2};
  if (paint::Painter* p = painter()) {
    p->primitive(paint::PRIMITIVE_TRIANGLE_STRIP, xy, 3, 0, 0);
    p->primitive(paint::PRIMITIVE_LINE_LOOP, xy, 3, 0, 0);
  }
}

void Fl_Graphics_Driver::polygon(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  int xy[12] = {x0, y0, x1, y1, x2, y2, x0, y0, x2, y2, x3, y3};
  if (paint::Painter* p = painter()) p->primitive(paint::PRIMITIVE_TRIANGLES, xy, 6, 0, 0);
}

void Fl_Graphics_Driver::rect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  SDL_Rect r{x, y, w, h};
  if (paint::Painter* p = painter()) p->rect(r);
}

void Fl_Graphics_Driver::rectf(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  SDL_Rect r{x, y, w, h};
  if (paint::Painter* p = painter()) p->fillRect(r);
}

double Fl_Graphics_Driver::width(unsigned int c) {
  char ch = (char)(c & 0xff);
  return width(&ch, 1);
}

void fl_rectf(int x, int y, int w, int h, uchar r, uchar g, uchar b) {
  fl_color(r, g, b);
  fl_rectf(x, y, w, h);
}

// Themed shapes.

void Fl_Graphics_Driver::rounded_rect(int x, int y, int w, int h, Fl_Color c, int radius) {
  int rad = ((w < h ? w : h) * radius) / 200;
  int d = 2 * rad;
  fl_graphics_driver->color(c);
  pie(x, y, d, d, 90, 90);
  pie(x + w - d, y, d, d, 0, 90);
  pie(x + w - d, y + h - d, d, d, 0, -90);
  pie(x, y + h - d, d, d, 180, 90);
  rectf(x + rad, y, w - d, rad);
  rectf(x + w - rad, y + rad, rad, h - d);
  rectf(x + rad, y + h - rad, w - d, rad);
  rectf(x, y + rad, rad, h - d);
  rectf(x + rad, y + rad, w - d, h - d);
}

void Fl_Graphics_Driver::rounded_rect(int x, int y, int w, int h, int r) {
  double half = 0.5 * (w < h ? w : h);
  int rad = (int)(r < half ? (double)r : half);
  int d = 2 * rad;
  arc(x, y, d, d, 90, 90);
  arc(x + w - d, y, d, d, 0, 90);
  arc(x + w - d, y + h - d, d, d, 0, -90);
  arc(x, y + h - d, d, d, 180, 90);
  int top = (int)(y + 0.5);
  int left = (int)(x + 0.5);
  line(x + rad + 1, top, x + w - rad + 1, top);
  line(x + w - 1, y + rad, x + w - 1, y + h - rad);
  line(x + rad, y + h - 1, x + w - rad, y + h - 1);
  line(left, y + rad, left, y + h - rad);
}

void Fl_Graphics_Driver::button_shadow(int x, int y, int w, int h, int radius, int alpha) {
  Fl_Color s = fl_color_average(FL_BLACK, FL_WHITE, alpha / 100.0f);
  color(s);
  if (radius > 0)
    rounded_rect(x, y, w + 2, h + 3, s, radius);
  else
    rectf(x, y, w + 2, h + 3);
}

void Fl_Graphics_Driver::animate_button_press(int x, int y, int w, int h, int radius) {
  Fl_Color p = fl_color_average(FL_BACKGROUND_COLOR, FL_DARK3, 0.5f);
  if (radius > 0) {
    rounded_rect(x, y, w, h, p, radius);
  } else {
    color(p);
    rect(x, y, w, h);
  }
  color(fl_color_average(FL_BLACK, p, 0.5f));
}
