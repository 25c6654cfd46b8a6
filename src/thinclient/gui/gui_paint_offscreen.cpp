#include "gui_paint_offscreen.h"

#include <FL/Fl_Device.H>
#include <FL/Fl_Widget.H>
#include <SDL2/SDL.h>
#include <emmintrin.h>
#include <math.h>

#include "agg_bezier_arc.h"
#include "agg_conv_curve.h"
#include "agg_conv_stroke.h"
#include "agg_path_storage.h"
#include "fltk/fltk_sdl2_font.h"
#include "fltk/fltk_sdl2_gl.h"
#include "font_manager.h"
#include "gui_agg_draw.h"
#include "gui_raster_font.h"
#include "gui_system.h"
#include "gui_text.h"

namespace paint {

namespace {

// One path store serves every off-screen painter; it keeps its blocks, so
// steady drawing allocates nothing.
agg::path_storage pathStorage;

constexpr double DEG = M_PI / 180.0;

// Sets fl_pixel_width for a scope; the old value comes back on every way out.
class PixelWidthScope {
  int saved_;

 public:
  explicit PixelWidthScope(int pw) : saved_(fl_pixel_width) { fl_pixel_width = pw; }
  ~PixelWidthScope() { fl_pixel_width = saved_; }
  PixelWidthScope(const PixelWidthScope&) = delete;
  PixelWidthScope& operator=(const PixelWidthScope&) = delete;
};

agg::rgba8 currentColour() { return agg::rgba8(fl_color_r, fl_color_g, fl_color_b, fl_color_a); }

// A copy turned clockwise by 90, 180 or 270 degrees.
SDL_Surface* turned(SDL_Surface* src, int angle) {
  SDL_Surface* from = src;
  SDL_Surface* converted = nullptr;
  if (src->format->BytesPerPixel != 4) {
    converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted) return nullptr;
    from = converted;
  }
  int iw = from->w, ih = from->h;
  int ow = angle == 180 ? iw : ih, oh = angle == 180 ? ih : iw;
  SDL_Surface* out = SDL_CreateRGBSurface(0, ow, oh, 32, from->format->Rmask, from->format->Gmask,
                                          from->format->Bmask, from->format->Amask);
  if (out) {
    for (int y = 0; y < ih; y++) {
      const Uint32* row = (const Uint32*)((const Uint8*)from->pixels + (size_t)y * from->pitch);
      for (int x = 0; x < iw; x++) {
        int tx, ty;
        if (angle == 90) {
          tx = ih - 1 - y;
          ty = x;
        } else if (angle == 180) {
          tx = iw - 1 - x;
          ty = ih - 1 - y;
        } else {
          tx = y;
          ty = iw - 1 - x;
        }
        ((Uint32*)((Uint8*)out->pixels + (size_t)ty * out->pitch))[tx] = row[x];
      }
    }
    SDL_BlendMode mode;
    SDL_GetSurfaceBlendMode(src, &mode);
    SDL_SetSurfaceBlendMode(out, mode);
  }
  if (converted) SDL_FreeSurface(converted);
  return out;
}

}  // namespace

OffScreen::OffScreen(int x, int y, int w, int h) : Painter(false), _x(x), _y(y), _w(w), _h(h) {
  _pixelWidth = fl_pixel_width;
  if (w < 1 || h < 1) return;
  int pw = _pixelWidth;
  SDL_Surface* s = SDL_CreateRGBSurface(0, w * pw, h * pw, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
  if (!s) return;
  _surface = new gui::SdlSurface(s);
  _painter = new gui::Painter(s->pixels, s->w, s->h, s->pitch);
}

OffScreen::~OffScreen() {
  _texture.free();
  _painter.free();
  _surface = nullptr;
}

// Paths.

void OffScreen::startPath() {
  _painter->ras.reset();
  pathStorage.remove_all();
}

void OffScreen::moveTo(double X, double Y) {
  int pw = fl_pixel_width;
  pathStorage.move_to((X - _x) * pw + 0.5, (Y - _y) * pw + 0.5);
}

void OffScreen::lineTo(double X, double Y) {
  int pw = fl_pixel_width;
  pathStorage.line_to((X - _x) * pw + 0.5, (Y - _y) * pw + 0.5);
}

void OffScreen::renderColour() {
  _painter->renSolid.color(currentColour());
  agg::render_scanlines(_painter->ras, _painter->sl32, _painter->renSolid);
}

void OffScreen::fillPath() {
  _painter->ras.add_path(pathStorage);
  renderColour();
}

void OffScreen::strokePath(StrokeKind kind) {
  agg::conv_stroke<agg::path_storage> stroke(pathStorage);
  stroke.width(_lineWidth);
  if (kind == STROKE_TRIANGLE) {
    stroke.line_join(agg::bevel_join);
    stroke.line_cap(agg::butt_cap);
    stroke.miter_limit(4);
  } else {
    stroke.line_join(agg::miter_join);
    stroke.line_cap(agg::square_cap);
    stroke.miter_limit(10);
  }
  _painter->ras.add_path(stroke);
  renderColour();
}

void OffScreen::deviceLine(double x1, double y1, double x2, double y2) {
  startPath();
  pathStorage.move_to(x1 + 0.5, y1 + 0.5);
  pathStorage.line_to(x2 + 0.5, y2 + 0.5);
  strokePath();
}

// Lines and shapes.

void OffScreen::point(int x, int y) {
  if (!_surface) return;
  int pw = fl_pixel_width;
  _painter->renBase.copy_pixel((x - _x) * pw, (y - _y) * pw, currentColour());
}

void OffScreen::line(int x1, int y1, int x2, int y2) {
  if (!_surface) return;
  startPath();
  moveTo(x1, y1);
  lineTo(x2, y2);
  strokePath();
}

void OffScreen::polylineStrip(const SDL_Point* pts, int count) {
  if (!_surface || !pts || count <= 0) return;
  startPath();
  moveTo(pts[0].x, pts[0].y);
  for (int i = 1; i < count; i++) lineTo(pts[i].x, pts[i].y);
  strokePath();
}

void OffScreen::lines(const adt::Array<SDL_Point>& pts) { lines(pts.data(), (int)pts.count()); }

void OffScreen::lines(const SDL_Point* pts, int count) {
  if (!_surface || !pts || count < 2) return;
  startPath();
  for (int i = 0; i + 1 < count; i += 2) {
    moveTo(pts[i].x, pts[i].y);
    lineTo(pts[i + 1].x, pts[i + 1].y);
  }
  strokePath();
}

void OffScreen::polylineLoop(const SDL_Point* pts, int count) { polylineLoop(pts, count, 0, 0); }

void OffScreen::polylineLoop(const SDL_Point* pts, int count, int dx, int dy) {
  if (!_surface || !pts || count <= 0) return;
  startPath();
  moveTo(pts[0].x + dx, pts[0].y + dy);
  for (int i = 1; i < count; i++) lineTo(pts[i].x + dx, pts[i].y + dy);
  pathStorage.close_polygon();
  strokePath();
}

void OffScreen::rect(const SDL_Rect& r) {
  if (!_surface) return;
  int pw = fl_pixel_width;
  double X0 = pw * (r.x - _x), Y0 = pw * (r.y - _y), X1 = pw * (r.x + r.w - _x), Y1 = pw * (r.y + r.h - _y);
  startPath();
  pathStorage.move_to(X0 + 1, Y0 + 0.5);
  pathStorage.line_to(X1 - 0.5, Y0 + 0.5);
  pathStorage.line_to(X1 - 0.5, Y1 - 0.5);
  pathStorage.line_to(X0 + 0.5, Y1 - 0.5);
  pathStorage.line_to(X0 + 0.5, Y0 + 0.5);
  strokePath();
}

void OffScreen::fillRect(const SDL_Rect& r) {
  if (!_surface || fl_color_a == 0) return;
  int pw = fl_pixel_width;
  if (fl_color_a == 255) {
    int X = r.x, Y = r.y, W = r.w, H = r.h;
    if (_clipped && fl_graphics_driver) fl_graphics_driver->clip_box(r.x, r.y, r.w, r.h, X, Y, W, H);
    if (W <= 0 || H <= 0) return;
    SDL_Rect device = {pw * (X - _x), pw * (Y - _y), pw * W, pw * H};
    SDL_FillRect(_surface->_sdl, &device,
                 0xFF000000u | (Uint32)fl_color_r << 16 | (Uint32)fl_color_g << 8 | fl_color_b);
    return;
  }
  if (r.w <= 0 || r.h <= 0) return;
  int x1 = pw * (r.x - _x), y1 = pw * (r.y - _y);
  _painter->renBase.blend_bar(x1, y1, x1 + pw * r.w - 1, y1 + pw * r.h - 1, currentColour(), 255);
}

void OffScreen::selectionRect(const SDL_Rect& r) {
  if (!_surface) return;
  int pw = fl_pixel_width;
  double X0 = pw * (r.x - _x) - pw + 1, X1 = pw * (r.x + r.w - _x), Y0 = pw * (r.y - _y) - pw + 1;
  int rows = pw * r.h + pw - 1;
  unsigned char R = fl_color_r, G = fl_color_g, B = fl_color_b;
  if (fl_graphics_driver) fl_graphics_driver->color(R, G, B);
  deviceLine(X0, Y0, X1, Y0);
  if (rows <= 0) return;
  for (int t = 0; t < rows; t++) {
    unsigned char r8 = (unsigned char)((int)((float)R - 27.0f * (float)t / (float)rows) & 0xFF);
    unsigned char g8 = (unsigned char)((int)((float)G - 16.0f * (float)t / (float)rows) & 0xFF);
    if (fl_graphics_driver)
      fl_graphics_driver->color(r8, g8, B);
    else
      fl_color_r = r8, fl_color_g = g8;
    deviceLine(X0, Y0 + 1 + t, X1, Y0 + 1 + t);
  }
}

void OffScreen::overRect(const SDL_Rect&) {}

void OffScreen::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  if (!_surface) return;
  startPath();
  moveTo(x1, y1);
  lineTo(x2, y2);
  lineTo(x3, y3);
  pathStorage.close_polygon();
  fillPath();
}

void OffScreen::fillTriangle(SDL_Point, unsigned, unsigned char, SDL_Point, unsigned, unsigned char, SDL_Point,
                             unsigned, unsigned char) {}

void OffScreen::fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!_surface) return;
  startPath();
  moveTo(x1, y1);
  lineTo(x2, y2);
  lineTo(x3, y3);
  lineTo(x4, y4);
  pathStorage.close_polygon();
  fillPath();
}

void OffScreen::polygone(const SDL_Point* pts, int count) {
  if (!_surface || !pts || count <= 0) return;
  startPath();
  moveTo(pts[0].x, pts[0].y);
  for (int i = 1; i < count; i++) lineTo(pts[i].x, pts[i].y);
  pathStorage.close_polygon();
  fillPath();
}

void OffScreen::triangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  if (!_surface) return;
  startPath();
  moveTo(x1, y1);
  lineTo(x2, y2);
  lineTo(x3, y3);
  pathStorage.close_polygon();
  fillPath();
  _painter->ras.reset();
  strokePath(STROKE_TRIANGLE);
}

void OffScreen::primitive(Primitive mode, int* xy, int n, int dx, int dy) {
  if (!_surface || !xy || n <= 0) return;
  const SDL_Point* pts = reinterpret_cast<const SDL_Point*>(xy);
  auto X = [&](int i) { return pts[i].x + dx; };
  auto Y = [&](int i) { return pts[i].y + dy; };
  switch (mode) {
    case PRIMITIVE_POINTS:
      for (int i = 0; i < n; i++) point(X(i), Y(i));
      break;
    case PRIMITIVE_LINES: {
      if (n < 2) break;
      // An opaque one-pixel stroke along a row or a column covers exactly
      // the pixels from one end to the other (square caps at pixel
      // centres): those are filled directly, the rest is stroked.
      const bool direct = fl_color_a == 255 && _lineWidth == 1.0 && fl_pixel_width == 1;
      bool stroked = false;
      startPath();
      for (int i = 0; i + 1 < n; i += 2) {
        const int x1 = X(i), y1 = Y(i), x2 = X(i + 1), y2 = Y(i + 1);
        if (direct && (x1 == x2 || y1 == y2)) {
          fillRect(SDL_Rect{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1});
          continue;
        }
        moveTo(x1, y1);
        lineTo(x2, y2);
        stroked = true;
      }
      if (stroked) strokePath();
      break;
    }
    case PRIMITIVE_LINE_LOOP:
      polylineLoop(pts, n, dx, dy);
      break;
    case PRIMITIVE_LINE_STRIP:
      // As the GLES2 painter does: a connected polyline.
      startPath();
      moveTo(X(0), Y(0));
      for (int i = 1; i < n; i++) lineTo(X(i), Y(i));
      strokePath();
      break;
    case PRIMITIVE_TRIANGLES:
      for (int i = 0; i + 2 < n; i += 3) fillTriangle(X(i), Y(i), X(i + 1), Y(i + 1), X(i + 2), Y(i + 2));
      break;
    case PRIMITIVE_TRIANGLE_STRIP:
      for (int k = 2; k < n; k++) fillTriangle(X(k - 2), Y(k - 2), X(k - 1), Y(k - 1), X(k), Y(k));
      break;
    case PRIMITIVE_TRIANGLE_FAN:
      for (int k = 2; k < n; k++) fillTriangle(X(0), Y(0), X(k - 1), Y(k - 1), X(k), Y(k));
      break;
  }
}

// Arcs.

void OffScreen::arc(int x, int y, int w, int h, double start, double sweep, bool pie) {
  if (!_surface) return;
  int pw = fl_pixel_width;
  double cx = (x + w / 2 - _x) * pw + 0.5, cy = (y + h / 2 - _y) * pw + 0.5;
  double rx = (w * pw - 1) / 2.0, ry = (h * pw - 1) / 2.0;
  double r = sqrt((rx * rx + ry * ry) / 2);
  agg::bezier_arc curve(cx, cy, r, r, -start * DEG, -sweep * DEG);
  startPath();
  pathStorage.concat_path(curve);
  if (pie) pathStorage.line_to(cx, cy);
  agg::conv_curve<agg::path_storage> smooth(pathStorage);
  smooth.approximation_scale(2.0);
  if (pie) {
    _painter->ras.add_path(smooth);
  } else {
    agg::conv_stroke<agg::conv_curve<agg::path_storage>> stroke(smooth);
    stroke.width(_lineWidth);
    stroke.line_join(agg::miter_join);
    stroke.line_cap(agg::square_cap);
    stroke.miter_limit(10);
    _painter->ras.add_path(stroke);
  }
  renderColour();
}

void OffScreen::ellipse(int x, int y, int w, int h, double start, double sweep, bool fill) {
  if (!_surface) return;
  int pw = fl_pixel_width;
  double cx = (x + w / 2 - _x) * pw + 0.5, cy = (y + h / 2 - _y) * pw + 0.5;
  double rx = (w * pw - 0.5) / 2, ry = (h * pw - 0.5) / 2;
  agg::bezier_arc curve(cx, cy, rx, ry, -start * DEG, -sweep * DEG);
  startPath();
  pathStorage.concat_path(curve);
  if (fill) pathStorage.close_polygon();
  agg::conv_curve<agg::path_storage> smooth(pathStorage);
  smooth.approximation_scale(2.0);
  if (fill) {
    _painter->ras.add_path(smooth);
  } else {
    agg::conv_stroke<agg::conv_curve<agg::path_storage>> stroke(smooth);
    stroke.width(_lineWidth);
    stroke.line_join(agg::miter_join);
    stroke.line_cap(agg::square_cap);
    stroke.miter_limit(10);
    _painter->ras.add_path(stroke);
  }
  renderColour();
}

// The 2r points of the arc, in device coordinates, as a path.
void OffScreen::arcPoints(int x, int y, int r, double start, double sweep) {
  int pw = fl_pixel_width;
  double mx = (x + r - _x) * pw + 0.5, my = (y + r - _y) * pw + 0.5, radius = (double)pw * r;
  int n = 2 * r;
  for (int i = 0; i < n; i++) {
    double phi = (start + i * sweep / (n - 1)) * DEG;
    double px = mx + radius * cos(phi), py = my - radius * sin(phi);
    if (i == 0)
      pathStorage.move_to(px, py);
    else
      pathStorage.line_to(px, py);
  }
}

// Strokes the lines from a device point to the arc's two ends, each point
// taken back to logical coordinates first.
void OffScreen::cornerLines(double fromX, double fromY) {
  int pw = fl_pixel_width;
  unsigned n = pathStorage.total_vertices();
  double ax, ay, bx, by;
  pathStorage.vertex(0, &ax, &ay);
  pathStorage.vertex(n - 1, &bx, &by);
  auto logical = [&](double d, int origin) { return (int)(d / pw) + origin; };
  SDL_Point pts[4] = {{logical(ax, _x), logical(ay, _y)},
                      {logical(fromX, _x), logical(fromY, _y)},
                      {logical(fromX, _x), logical(fromY, _y)},
                      {logical(bx, _x), logical(by, _y)}};
  lines(pts, 4);
}

void OffScreen::circleArc(int x, int y, int r, double start, double sweep, bool fill) {
  if (!_surface || r == 0) return;
  int pw = fl_pixel_width;
  startPath();
  arcPoints(x, y, r, start, sweep);
  if (!fill) {
    strokePath();
    return;
  }
  double mx = (x + r - _x) * pw + 0.5, my = (y + r - _y) * pw + 0.5;
  pathStorage.line_to(mx, my);
  pathStorage.close_polygon();
  fillPath();
  pathStorage.remove_all();
  arcPoints(x, y, r, start, sweep);
  cornerLines(mx, my);
}

void OffScreen::invertedCircleArc(int x, int y, int r, double start, double sweep, bool fill) {
  if (!_surface || r == 0) return;
  int pw = fl_pixel_width;
  startPath();
  arcPoints(x, y, r, start, sweep);
  if (!fill) {
    strokePath();
    return;
  }
  double m = start + sweep / 2;
  if (m > 360) m -= 360;
  int kx, ky;
  if (m >= 0 && m < 90) {
    kx = x + 2 * r;
    ky = y;
  } else if (m >= 90 && m < 180) {
    kx = x;
    ky = y;
  } else if (m >= 180 && m < 270) {
    kx = x;
    ky = y + 2 * r;
  } else {
    kx = x + 2 * r;
    ky = y + 2 * r;
  }
  double KX = (kx - _x) * pw + 0.5, KY = (ky - _y) * pw + 0.5;
  pathStorage.line_to(KX, KY);
  pathStorage.close_polygon();
  fillPath();
  pathStorage.remove_all();
  arcPoints(x, y, r, start, sweep);
  cornerLines(KX, KY);
}

// Images.

namespace {

// SDL's blend of one pixel with straight alpha: green apart from red and
// blue, each a shift instead of a division.
inline Uint32 blendPixel(Uint32 p, Uint32 q) {
  Uint32 alpha = p >> 24;
  if (alpha == 0) return q;
  if (alpha == 255) return p;
  Uint32 s1 = p & 0xff00ff, d1 = q & 0xff00ff;
  d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
  Uint32 s2 = p & 0xff00, d2 = q & 0xff00;
  d2 = (d2 + ((s2 - d2) * alpha >> 8)) & 0xff00;
  Uint32 da = alpha + ((q >> 24) * (alpha ^ 0xff) >> 8);
  return d1 | d2 | da << 24;
}

// The blit that text and icons need most: a 32-bit picture with per-pixel
// alpha blended 1:1 into the buffer. It computes what SDL's own blender
// does, and passes over the transparent pixels that make up most of a text
// run quickly.
bool blendArgb(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, int dx, int dy) {
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888 || dst->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  SDL_BlendMode mode;
  Uint8 r, g, b, a;
  SDL_GetSurfaceBlendMode(src, &mode);
  SDL_GetSurfaceColorMod(src, &r, &g, &b);
  SDL_GetSurfaceAlphaMod(src, &a);
  if (mode != SDL_BLENDMODE_BLEND || SDL_HasColorKey(src) || (r & g & b & a) != 255 || SDL_MUSTLOCK(src) ||
      SDL_MUSTLOCK(dst))
    return false;
  // Clip the source to the picture and the target to its clip rectangle.
  SDL_Rect part = from;
  SDL_Rect whole = {0, 0, src->w, src->h};
  if (!SDL_IntersectRect(&part, &whole, &part)) return true;
  dx += part.x - from.x;
  dy += part.y - from.y;
  SDL_Rect target = {dx, dy, part.w, part.h};
  SDL_Rect area;
  if (!SDL_IntersectRect(&target, &dst->clip_rect, &area)) return true;
  int sx = part.x + area.x - dx, sy = part.y + area.y - dy;
  for (int row = 0; row < area.h; row++) {
    const Uint32* s = (const Uint32*)((const Uint8*)src->pixels + (size_t)(sy + row) * src->pitch) + sx;
    Uint32* d = (Uint32*)((Uint8*)dst->pixels + (size_t)(area.y + row) * dst->pitch) + area.x;
    int i = 0;
    // Four pixels at a time while they are all clear or all solid.
    for (; i + 4 <= area.w; i += 4) {
      __m128i four = _mm_loadu_si128((const __m128i*)(s + i));
      __m128i alphas = _mm_srli_epi32(four, 24);
      int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128()));
      if (clear == 0xFFFF) continue;
      int solid = _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_set1_epi32(255)));
      if (solid == 0xFFFF) {
        _mm_storeu_si128((__m128i*)(d + i), four);
        continue;
      }
      for (int k = i; k < i + 4; k++) d[k] = blendPixel(s[k], d[k]);
    }
    for (; i < area.w; i++) d[i] = blendPixel(s[i], d[i]);
  }
  return true;
}

}  // namespace

void OffScreen::blit(SDL_Surface* image, const SDL_Rect* source, int dx, int dy, int dw, int dh) {
  SDL_Rect from = source ? *source : SDL_Rect{0, 0, image->w, image->h};
  SDL_Rect to = {dx, dy, dw, dh};
  if (dw == from.w && dh == from.h) {
    if (!blendArgb(image, from, _surface->_sdl, dx, dy)) SDL_UpperBlit(image, &from, _surface->_sdl, &to);
  } else {
    SDL_UpperBlitScaled(image, &from, _surface->_sdl, &to);
  }
}

void OffScreen::image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int angle) {
  if (!_surface || !s || !s->_sdl) return;
  int pw = fl_pixel_width;
  angle %= 360;
  if (angle < 0) angle += 360;
  SDL_Surface* picture = s->_sdl;
  SDL_Surface* temp = nullptr;
  if (angle == 90 || angle == 180 || angle == 270) {
    temp = turned(picture, angle);
    if (!temp) return;
    picture = temp;
  }
  blit(picture, nullptr, pw * (x - _x), pw * (y - _y), pw * picture->w, pw * picture->h);
  if (temp) SDL_FreeSurface(temp);
}

void OffScreen::image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int w, int h) {
  if (!_surface || !s || !s->_sdl) return;
  if (w == s->_sdl->w) {
    image(std::move(s), x, y, 0);
    return;
  }
  int pw = fl_pixel_width;
  blit(s->_sdl, nullptr, pw * (x - _x), pw * (y - _y), pw * w, pw * h);
}

void OffScreen::image(adt::SharedPtr<gui::SdlSurface> s, int x, int y, int sx, int sy, int w, int h) {
  if (!_surface || !s || !s->_sdl) return;
  int pw = fl_pixel_width;
  SDL_Rect source = {sx, sy, w, h};
  blit(s->_sdl, &source, pw * (x - _x), pw * (y - _y), pw * w, pw * h);
}

void OffScreen::unscaled_image(adt::SharedPtr<gui::SdlSurface> s, int x, int y) {
  if (!_surface) return;
  int pw = fl_pixel_width;
  PixelWidthScope one(1);
  image(std::move(s), pw * (x - _x) + _x, pw * (y - _y) + _y, 0);
}

// Text.

void OffScreen::drawTextRun(int angle, const char* s, int len, int x, int y) {
  if (!sdl_currentFont || !s || len <= 0) return;
  int pw = fl_pixel_width;
  int ascent = gui::currentFontAscent();
  FontCacheItem key(s, len, sdl_currentFont, currentTextColor());
  FontTexture* run;
  int top;
  if (fabs(fl_font_scale - 1.0) < 1e-12) {
    run = textureCache.getTexture(key, 1.0);
    top = pw * (y - _y) - ascent;
  } else {
    run = gui::getScalableTexture(key, fl_font_scale);
    top = (int)((y - _y) * pw - ascent * fl_font_scale);
  }
  if (!run || !run->_surface || !run->_surface->_sdl) return;
  if (_clipped) SDL_SetClipRect(_surface->_sdl, &_clipRect);
  struct ResetClip {
    SDL_Surface* s;
    ~ResetClip() { SDL_SetClipRect(s, nullptr); }
  } reset{_surface->_sdl};
  PixelWidthScope one(1);
  image(run->_surface, pw * (x - _x) + _x, top + _y, angle);
}

void OffScreen::text(const char* s, int len, int x, int y) {
  if (!_surface) return;
  if (!_inplaceText) {
    drawTextRun(0, s, len, x, y);
    return;
  }
  if (!sdl_currentFont || !s || len <= 0) return;
  int pw = fl_pixel_width;
  int ascent = gui::currentFontAscent();
  if (gui::RasterFont* raster = sdl_currentFont->rasterFont()) {
    gui::RasterPainter::textOut(_surface->_sdl, raster, (x - _x) * pw, (y - _y) * pw - ascent, adt::LongString(s, len),
                                fl_color_r, fl_color_g, fl_color_b, fl_color_a);
  } else if (gui::AggFont* agg = sdl_currentFont->aggFont()) {
    _painter->textOut(agg, s, len, (x - _x) * pw, (y - _y) * pw - ascent, gui::DRAW_OFFSET_TRIM, fl_font_scale,
                      fl_color_r, fl_color_g, fl_color_b, fl_color_a, 0);
  }
}

void OffScreen::text(int angle, const char* s, int len, int x, int y) {
  if (!_surface) return;
  drawTextRun(angle, s, len, x, y);
}

// Clipping.

void OffScreen::clip(int x, int y, int w, int h) {
  if (!_surface) return;
  int pw = fl_pixel_width;
  _clipped = true;
  int x1 = pw * (x - _x), y1 = pw * (y - _y), x2 = pw * (x + w - _x), y2 = pw * (y + h - _y);
  _clipRect = SDL_Rect{x1, y1, x2 - x1, y2 - y1};
  gui::Painter::RendererBase& ren = _painter->renBase;
  ren.reset_clipping(true);
  bool empty = x2 <= x1 || y2 <= y1 || x2 <= 0 || y2 <= 0 || x1 >= (int)ren.width() || y1 >= (int)ren.height();
  if (empty)
    ren.reset_clipping(false);
  else
    ren.add_clip_box(x1, y1, x2 - 1, y2 - 1);
}

void OffScreen::unclip() {
  if (!_surface) return;
  _clipped = false;
  _painter->renBase.reset_clipping(true);
}

// The cached picture.

bool OffScreen::needRepaint() const {
  return _paintedVersion != _version || _paintCacheChangeNo != fl_paint_cache_change_no ||
         _pixelWidth != fl_pixel_width;
}

void OffScreen::draw(int x, int y) {
  _drawnVersion = _version;
  _x = x;
  _y = y;
  if (_texture) _texture->draw(x * fl_pixel_width, y * fl_pixel_width, 0);
}

void OffScreen::flush() {
  _paintedVersion = _drawnVersion;
  _paintCacheChangeNo = fl_paint_cache_change_no;
  if (!_surface) return;
  _texture.free();
  _texture = Fl_Texture::create();
  ADT_ASSERT(_texture);
  _texture->createFrom(_surface);
}

void OffScreen::clear() {
  _texture.free();
  clearPixels();
}

// White with alpha 0 in every pixel, at memset speed.
void OffScreen::clearPixels() {
  if (_surface) SDL_FillRect(_surface->_sdl, nullptr, 0x00FFFFFF);
}

// The draw scope.

OffScreenDraw::OffScreenDraw(adt::UniquePtr<OffScreen>& cache, int x, int y, int w, int h) : _cache(cache) {
  open(x, y, w, h);
}

OffScreenDraw::OffScreenDraw(adt::UniquePtr<OffScreen>& cache, Fl_Widget& widget) : _cache(cache) {
  open(widget.x(), widget.y(), widget.w(), widget.h());
}

void OffScreenDraw::open(int x, int y, int w, int h) {
  _savedPainter = nullptr;
  OffScreen* c = _cache.get();
  if (!(c && c->_w == w && c->_h == h && c->_pixelWidth == fl_pixel_width)) {
    if (c) _cache.free();
    if (w < 1 || h < 1) return;
    _cache = new OffScreen(x, y, w, h);
    c = _cache.get();
  }
  c->_texture.free();
  c->_x = x;
  c->_y = y;
  c->clearPixels();
  _savedPainter = draw;
  draw = c;
}

OffScreenDraw::~OffScreenDraw() {
  if (!_savedPainter) return;
  draw = _savedPainter;
  if (_cache && !_cache->_texture) _cache->flush();
}

void OffScreenDraw::flush() {
  if (_savedPainter) {
    draw = _savedPainter;
    _savedPainter = nullptr;
  }
  OffScreen* c = _cache.get();
  if (!c) return;
  c->_paintedVersion = c->_drawnVersion;
  c->_paintCacheChangeNo = fl_paint_cache_change_no;
  if (c->_surface) {
    c->_texture.free();
    c->_texture = Fl_Texture::create();
    ADT_ASSERT(c->_texture);
    c->_texture->createFrom(c->_surface);
  }
  c->_drawnVersion = c->_version;
  if (c->_texture) c->_texture->draw(c->_x * fl_pixel_width, c->_y * fl_pixel_width, 0);
}

void OffScreenDraw::setInplaceText() {
  if (_cache) _cache->_inplaceText = true;
}

}  // namespace paint
