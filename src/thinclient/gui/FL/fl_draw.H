// Drawing functions of the toolkit; all forward to fl_graphics_driver.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Device.H>

extern char fl_draw_shortcut;

inline void fl_color(Fl_Color c) { fl_graphics_driver->color(c); }
inline void fl_color(int c) { fl_graphics_driver->color((Fl_Color)c); }
inline void fl_color(uchar r, uchar g, uchar b) { fl_graphics_driver->color(r, g, b); }
inline Fl_Color fl_color() { return fl_graphics_driver->color(); }

inline void fl_push_clip(int x, int y, int w, int h) { fl_graphics_driver->push_clip(x, y, w, h); }
#define fl_clip fl_push_clip
inline void fl_push_no_clip() { fl_graphics_driver->push_no_clip(); }
inline void fl_pop_clip() { fl_graphics_driver->pop_clip(); }
inline int fl_not_clipped(int x, int y, int w, int h) { return fl_graphics_driver->not_clipped(x, y, w, h); }
inline int fl_clip_box(int x, int y, int w, int h, int& X, int& Y, int& W, int& H) {
  return fl_graphics_driver->clip_box(x, y, w, h, X, Y, W, H);
}
inline void fl_restore_clip() { fl_graphics_driver->restore_clip(); }
inline void fl_clip_region(Fl_Region r) { fl_graphics_driver->clip_region(r); }
inline Fl_Region fl_clip_region() { return fl_graphics_driver->clip_region(); }

inline void fl_point(int x, int y) { fl_graphics_driver->point(x, y); }
inline void fl_line_style(int style, int width = 0, char* dashes = nullptr) {
  fl_graphics_driver->line_style(style, width, dashes);
}
enum {
  FL_SOLID = 0,
  FL_DASH = 1,
  FL_DOT = 2,
  FL_DASHDOT = 3,
  FL_DASHDOTDOT = 4,
  FL_CAP_FLAT = 0x100,
  FL_CAP_ROUND = 0x200,
  FL_CAP_SQUARE = 0x300,
  FL_JOIN_MITER = 0x1000,
  FL_JOIN_ROUND = 0x2000,
  FL_JOIN_BEVEL = 0x3000
};
extern int fl_line_width_;

inline void fl_rect(int x, int y, int w, int h) { fl_graphics_driver->rect(x, y, w, h); }
inline void fl_rect(int x, int y, int w, int h, Fl_Color c) {
  fl_color(c);
  fl_rect(x, y, w, h);
}
inline void fl_rectf(int x, int y, int w, int h) { fl_graphics_driver->rectf(x, y, w, h); }
inline void fl_rectf(int x, int y, int w, int h, Fl_Color c) {
  fl_color(c);
  fl_rectf(x, y, w, h);
}
void fl_rectf(int x, int y, int w, int h, uchar r, uchar g, uchar b);
inline void fl_rounded_rect(int x, int y, int w, int h, Fl_Color c, int radius) {
  fl_graphics_driver->rounded_rect(x, y, w, h, c, radius);
}
inline void fl_rounded_rect(int x, int y, int w, int h, int r) { fl_graphics_driver->rounded_rect(x, y, w, h, r); }
inline void fl_button_shadow(int x, int y, int w, int h, int radius, int alpha) {
  fl_graphics_driver->button_shadow(x, y, w, h, radius, alpha);
}
inline void fl_animate_button_press(int x, int y, int w, int h, int radius) {
  fl_graphics_driver->animate_button_press(x, y, w, h, radius);
}
inline void fl_line(int x, int y, int x1, int y1) { fl_graphics_driver->line(x, y, x1, y1); }
inline void fl_line(int x, int y, int x1, int y1, int x2, int y2) { fl_graphics_driver->line(x, y, x1, y1, x2, y2); }
inline void fl_loop(int x, int y, int x1, int y1, int x2, int y2) { fl_graphics_driver->loop(x, y, x1, y1, x2, y2); }
inline void fl_loop(int x, int y, int x1, int y1, int x2, int y2, int x3, int y3) {
  fl_graphics_driver->loop(x, y, x1, y1, x2, y2, x3, y3);
}
inline void fl_polygon(int x, int y, int x1, int y1, int x2, int y2) {
  fl_graphics_driver->polygon(x, y, x1, y1, x2, y2);
}
inline void fl_polygon(int x, int y, int x1, int y1, int x2, int y2, int x3, int y3) {
  fl_graphics_driver->polygon(x, y, x1, y1, x2, y2, x3, y3);
}
inline void fl_xyline(int x, int y, int x1) { fl_graphics_driver->xyline(x, y, x1); }
inline void fl_xyline(int x, int y, int x1, int y2) { fl_graphics_driver->xyline(x, y, x1, y2); }
inline void fl_xyline(int x, int y, int x1, int y2, int x3) { fl_graphics_driver->xyline(x, y, x1, y2, x3); }
inline void fl_yxline(int x, int y, int y1) { fl_graphics_driver->yxline(x, y, y1); }
inline void fl_yxline(int x, int y, int y1, int x2) { fl_graphics_driver->yxline(x, y, y1, x2); }
inline void fl_yxline(int x, int y, int y1, int x2, int y3) { fl_graphics_driver->yxline(x, y, y1, x2, y3); }
inline void fl_arc(int x, int y, int w, int h, double a1, double a2) { fl_graphics_driver->arc(x, y, w, h, a1, a2); }
inline void fl_pie(int x, int y, int w, int h, double a1, double a2) { fl_graphics_driver->pie(x, y, w, h, a1, a2); }
void fl_arc_i(int x, int y, int w, int h, double a1, double a2);

inline void fl_push_matrix() { fl_graphics_driver->push_matrix(); }
inline void fl_pop_matrix() { fl_graphics_driver->pop_matrix(); }
inline void fl_scale(double x, double y) { fl_graphics_driver->mult_matrix(x, 0, 0, y, 0, 0); }
inline void fl_scale(double x) { fl_graphics_driver->mult_matrix(x, 0, 0, x, 0, 0); }
inline void fl_translate(double x, double y) { fl_graphics_driver->mult_matrix(1, 0, 0, 1, x, y); }
inline void fl_rotate(double d) { fl_graphics_driver->rotate(d); }
inline void fl_mult_matrix(double a, double b, double c, double d, double x, double y) {
  fl_graphics_driver->mult_matrix(a, b, c, d, x, y);
}
inline void fl_begin_points() { fl_graphics_driver->begin_points(); }
inline void fl_begin_line() { fl_graphics_driver->begin_line(); }
inline void fl_begin_loop() { fl_graphics_driver->begin_loop(); }
inline void fl_begin_polygon() { fl_graphics_driver->begin_polygon(); }
inline void fl_vertex(double x, double y) { fl_graphics_driver->vertex(x, y); }
inline void fl_curve(double X0, double Y0, double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  fl_graphics_driver->curve(X0, Y0, X1, Y1, X2, Y2, X3, Y3);
}
inline void fl_arc(double x, double y, double r, double start, double end) {
  fl_graphics_driver->arc(x, y, r, start, end);
}
inline void fl_circle(double x, double y, double r) { fl_graphics_driver->circle(x, y, r); }
inline void fl_end_points() { fl_graphics_driver->end_points(); }
inline void fl_end_line() { fl_graphics_driver->end_line(); }
inline void fl_end_loop() { fl_graphics_driver->end_loop(); }
inline void fl_end_polygon() { fl_graphics_driver->end_polygon(); }
inline void fl_begin_complex_polygon() { fl_graphics_driver->begin_complex_polygon(); }
inline void fl_gap() { fl_graphics_driver->gap(); }
inline void fl_end_complex_polygon() { fl_graphics_driver->end_complex_polygon(); }
inline double fl_transform_x(double x, double y) { return fl_graphics_driver->transform_x(x, y); }
inline double fl_transform_y(double x, double y) { return fl_graphics_driver->transform_y(x, y); }
inline double fl_transform_dx(double x, double y) { return fl_graphics_driver->transform_dx(x, y); }
inline double fl_transform_dy(double x, double y) { return fl_graphics_driver->transform_dy(x, y); }
inline void fl_transformed_vertex(double xf, double yf) { fl_graphics_driver->transformed_vertex(xf, yf); }

inline void fl_font(Fl_Font face, Fl_Fontsize fsize) { fl_graphics_driver->font(face, fsize); }
inline Fl_Font fl_font() { return fl_graphics_driver->font(); }
inline Fl_Fontsize fl_size() { return fl_graphics_driver->size(); }
inline int fl_height() { return fl_graphics_driver->height(); }
int fl_height(int font, int size);
inline int fl_descent() { return fl_graphics_driver->descent(); }
double fl_width(const char* txt);
inline double fl_width(const char* txt, int n) { return fl_graphics_driver->width(txt, n); }
inline double fl_width(unsigned int c) { return fl_graphics_driver->width(c); }
inline void fl_text_extents(const char* t, int n, int& dx, int& dy, int& w, int& h) {
  fl_graphics_driver->text_extents(t, n, dx, dy, w, h);
}
inline void fl_draw(const char* str, int n, int x, int y) { fl_graphics_driver->draw(str, n, x, y); }
inline void fl_draw(const char* str, int n, float x, float y) {
  fl_graphics_driver->draw(str, n, (int)x, (int)y);
}
inline void fl_draw(int angle, const char* str, int n, int x, int y) { fl_graphics_driver->draw(angle, str, n, x, y); }
void fl_draw(const char* str, int x, int y);
void fl_draw(int angle, const char* str, int x, int y);
inline void fl_rtl_draw(const char* str, int n, int x, int y) { fl_graphics_driver->rtl_draw(str, n, x, y); }
void fl_measure(const char* str, int& w, int& h);
void fl_measure_with_special_symbols(const char* str, int& w, int& h);
void fl_draw(const char* str, int x, int y, int w, int h, Fl_Align align, Fl_Image* img = nullptr);
void fl_draw(const char* str, int x, int y, int w, int h, Fl_Align align,
             void (*callthis)(const char*, int, int, int), Fl_Image* img = nullptr);
void fl_draw_with_special_symbols(const char* str, int x, int y, int w, int h, Fl_Align align,
                                  Fl_Image* img = nullptr);
const char* fl_expand_text(const char* from, char* buf, int maxbuf, double maxw, int& n, double& width, int wrap);

// Grey ramp indexed by letters from 'A' (darkest), inactive-aware.
const uchar* fl_gray_ramp();
void fl_frame(const char* s, int x, int y, int w, int h);
void fl_frame2(const char* s, int x, int y, int w, int h);
void fl_draw_box(Fl_Boxtype, int x, int y, int w, int h, Fl_Color);

int fl_draw_symbol(const char* label, int x, int y, int w, int h, Fl_Color col);
int fl_add_symbol(const char* name, void (*drawit)(Fl_Color), int scalable);
int fl_return_arrow(int x, int y, int w, int h);

const char* fl_shortcut_label(unsigned int shortcut);
const char* fl_shortcut_label(unsigned int shortcut, const char** eom);
unsigned int fl_old_shortcut(const char* s);

void fl_cursor(Fl_Cursor c);
void fl_cursor(Fl_Cursor c, Fl_Color fg, Fl_Color bg = FL_WHITE);
void fl_overlay_rect(int x, int y, int w, int h);
void fl_overlay_clear();
void fl_set_spot(int font, int size, int X, int Y, int W, int H, Fl_Window* win = nullptr);
void fl_reset_spot();

extern const char* fl_local_ctrl;
extern const char* fl_local_alt;
extern const char* fl_local_shift;
extern const char* fl_local_meta;
