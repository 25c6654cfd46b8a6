#include "gui_paint_gl.h"

#include <math.h>

#include <utility>

#include "fltk/fltk_sdl2_font.h"
#include "fltk/fltk_sdl2_gl.h"
#include "gui_system.h"
#include "gui_text.h"

paint::WebGL backEnd_Painter;

namespace paint {

void WebGL::primitive(Primitive mode, int* xy, int count, int dx, int dy) {
  drawPrimitive((unsigned)mode, xy, count, dx, dy);
}
void WebGL::point(int x, int y) { drawPoint(x, y); }
void WebGL::line(int x1, int y1, int x2, int y2) { drawLine(x1, y1, x2, y2); }
void WebGL::polylineStrip(const SDL_Point* pts, int count) { drawPolylineStrip(pts, count); }
void WebGL::lines(const adt::Array<SDL_Point>& pts) { drawLines(pts.data(), (int)pts.count()); }
void WebGL::lines(const SDL_Point* pts, int count) { drawLines(pts, count); }
void WebGL::polylineLoop(const SDL_Point* pts, int count) { drawPolylineLoop(pts, count); }
void WebGL::rect(const SDL_Rect& r) { drawRect(r); }
void WebGL::fillRect(const SDL_Rect& r) { ::fillRect(r); }
void WebGL::selectionRect(const SDL_Rect& r) { drawSelectionGradient(r); }
void WebGL::overRect(const SDL_Rect& r) { drawOverRect(r); }
void WebGL::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) { ::fillTriangle(x1, y1, x2, y2, x3, y3); }
void WebGL::fillTriangle(SDL_Point p1, unsigned c1, unsigned char a1, SDL_Point p2, unsigned c2, unsigned char a2,
                         SDL_Point p3, unsigned c3, unsigned char a3) {
  ::fillTriangle(p1, c1, a1, p2, c2, a2, p3, c3, a3);
}
void WebGL::fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  ::fillQuad(x1, y1, x2, y2, x3, y3, x4, y4);
}
void WebGL::arc(int x, int y, int w, int h, double start, double sweep, bool pie) {
  drawArc(x, y, w, h, start, sweep, pie);
}

// Each call uploads the picture again; pictures drawn often are kept as
// textures by the image caches.
void WebGL::image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int angle) {
  if (!s) return;
  Gl_Texture t;
  if (!t.createFrom(std::move(s))) return;
  int p = fl_pixel_width;
  t.draw(x * p, y * p, angle);
}

void WebGL::image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int w, int h) {
  if (!s) return;
  Gl_Texture t;
  if (!t.createFrom(std::move(s))) return;
  int p = fl_pixel_width;
  t.draw(x * p, y * p, w * p, h * p);
}

void WebGL::image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int sx, int sy, int w, int h) {
  if (!s) return;
  Gl_Texture t;
  if (!t.createFrom(std::move(s))) return;
  int p = fl_pixel_width;
  t.draw(x * p, y * p, w * p, h * p, sx, sy, w, h);
}

void WebGL::text(const char* s, int len, int x, int y) { text(0, s, len, x, y); }

void WebGL::text(int angle, const char* s, int len, int x, int y) {
  if (!sdl_currentFont || !s || len <= 0) return;
  FontCacheItem key(s, len, sdl_currentFont, currentTextColor());
  int p = fl_pixel_width;
  int ascent = gui::currentFontAscent();
  FontTexture* run;
  int top;
  if (fabs(fl_font_scale - 1.0) < 1e-12) {
    run = textureCache.getTexture(key, 1.0);
    top = y * p - ascent;
  } else {
    run = gui::getScalableTexture(key, fl_font_scale);
    top = y * p - (int)(ascent * fl_font_scale);
  }
  run->draw(x * p, top, angle);
}

void WebGL::clip(int x, int y, int w, int h) {
  int p = fl_pixel_width;
  glApi().Enable(GL_SCISSOR_TEST);
  glApi().Scissor(x * p, fl_viewport_h - (y + h) * p, w * p, h * p);
}

void WebGL::unclip() { glApi().Disable(GL_SCISSOR_TEST); }

}  // namespace paint
