// The software painter: glyph drawing, coverage scanlines, text measuring and
// text drawing.
#include "gui_agg_draw.h"

#include <FL/fl_utf8.h>
#include <math.h>
#include <string.h>

#include <type_traits>

#include "agg_conv_contour.h"
#include "agg_conv_curve.h"
#include "agg_conv_transform.h"
#include "agg_gamma_functions.h"
#include "agg_path_storage.h"
#include "agg_path_storage_integer.h"
#include "agg_trans_affine.h"

namespace gui {

double paintGamma = 1.0;

namespace {

constexpr double kPi = 3.1415926;

// Pixels of a painter as a drawing target.
struct PixelTarget {
  Painter* painter;
};

// The pipeline that draws path-form glyphs; one per target kind, shared by
// every painter, so glyph drawing is not reentrant.
class GlyphCacheOutlinePainter {
 public:
  typedef agg::serialized_integer_path_adaptor<int32_t, 6> Reader;
  typedef agg::conv_curve<Reader> Curve;
  typedef agg::conv_transform<Curve> Shaped;
  typedef agg::conv_transform<Shaped> Stretched;
  typedef agg::conv_contour<Stretched> Contour;
  typedef agg::conv_transform<Contour> Unstretched;
  typedef agg::conv_transform<agg::path_storage> Bar;

  GlyphCacheOutlinePainter()
      : curve(reader),
        shaped(curve, matrix),
        stretched(shaped, stretch),
        contour(stretched),
        unstretched(contour, unstretch),
        bar(rect, matrix) {
    curve.approximation_scale(4.0);
    stretch = agg::trans_affine_scaling(1.0, 100.0);
    unstretch = agg::trans_affine_scaling(1.0, 0.01);
    contour.auto_detect_orientation(false);
  }

  void setGamma(double g) {
    if (g == gamma) return;
    gamma = g;
    ras.gamma(agg::gamma_power(g));
  }

  Reader reader;
  agg::trans_affine matrix;
  agg::trans_affine stretch;
  agg::trans_affine unstretch;
  Curve curve;
  Shaped shaped;
  Stretched stretched;
  Contour contour;
  Unstretched unstretched;
  agg::path_storage rect;
  Bar bar;
  agg::rasterizer_scanline_aa<> ras;
  double gamma = 1.0;
};

template <class Target>
GlyphCacheOutlinePainter& outlinePainter() {
  static GlyphCacheOutlinePainter p;
  return p;
}

int roundHalfAway(double v) { return (int)(v < 0 ? ceil(v - 0.5) : floor(v + 0.5)); }

int32_t readInt32(const uint8_t* p) {
  uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
  return (int32_t)v;
}

// The rasteriser's scanlines into a target.
template <class Scanline>
void sweepInto(agg::rasterizer_scanline_aa<>& ras, Scanline& sl, PixelTarget& t) {
  agg::render_scanlines(ras, sl, t.painter->renSolid);
}
template <class Scanline>
void sweepInto(agg::rasterizer_scanline_aa<>& ras, Scanline& sl, ScanlineStorage& storage) {
  agg::render_scanlines(ras, sl, storage);
}

template <class Scanline>
void scanlineInto(const Scanline& sl, PixelTarget& t) {
  Painter* p = t.painter;
  agg::render_scanline_aa_solid(sl, p->renBase, p->renSolid.color());
}
template <class Scanline>
void scanlineInto(const Scanline& sl, ScanlineStorage& storage) {
  storage.render(sl);
}

// Walks a text: one code point at a time up to len bytes or a NUL.
struct TextWalk {
  const char* p;
  const char* end;
  TextWalk(const char* text, int len) : p(text), end(text ? text + (len > 0 ? len : 0) : nullptr) {}
  bool next(unsigned& code, const char*& start) {
    if (!p || p >= end || !*p) return false;
    int n = 1;
    start = p;
    code = fl_utf8decode(p, end, &n);
    if (n < 1) n = 1;
    p += n;
    return true;
  }
  bool atEnd() const { return !p || p >= end || !*p; }
};

}  // namespace

// Buffers

PaintBuffer::PaintBuffer(void* pixels, int w, int h, int stride) : width(w), height(h) {
  if (pixels && w > 0 && h > 0)
    rbuf.attach((agg::int8u*)pixels, (unsigned)w, (unsigned)h, stride);
  else
    width = height = 0;
}

PaintBuffer::~PaintBuffer() {}

Painter::Painter(void* pixels, int w, int h, int stride)
    : PaintBuffer(pixels, w, h, stride), pixf(rbuf), renBase(pixf), renSolid(renBase), mask(maskRbuf), slMask(mask) {
  ras.gamma(agg::gamma_power(paintGamma));
}

Painter::~Painter() {}

uint8_t* Painter::allocMask() {
  maskBuffer.setCount((size_t)width * (size_t)height);
  if (maskBuffer.count()) memset(maskBuffer.data(), 0, maskBuffer.count());
  maskRbuf.attach(maskBuffer.data(), (unsigned)width, (unsigned)height, width);
  return maskBuffer.data();
}

void Painter::clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  for (int y = 0; y < height; y++) {
    agg::int8u* p = rbuf.row_ptr(y);
    for (int x = 0; x < width; x++, p += 4) {
      p[0] = b;
      p[1] = g;
      p[2] = r;
      p[3] = a;
    }
  }
}

// Glyphs

void Painter::blitCoverage(const uint8_t* data, unsigned size, int ox, int oy) {
  if (!data || size <= 16 || width <= 0) return;
  int minX = readInt32(data);
  int maxX = readInt32(data + 8);
  if (maxX < minX || (long)maxX - (long)minX > (1L << 20)) return;
  if ((long)minX + ox < -(1L << 30) || (long)maxX + ox > (1L << 30)) return;
  const agg::rgba8 c = renSolid.color();
  if (c.a == 0) return;
  // Spans clipped to each clip box; a bad record ends the data.
  auto span = [&](int x, int y, int n, const uint8_t* covers, uint8_t run) {
    renBase.first_clip_box();
    do {
      const agg::rect_i& cb = renBase.clip_box();
      if (y < cb.y1 || y > cb.y2) continue;
      int x1 = x < cb.x1 ? cb.x1 : x, x2 = x + n - 1 > cb.x2 ? cb.x2 : x + n - 1;
      if (x1 > x2) continue;
      if (covers)
        pixf.blend_solid_hspan(x1, y, (unsigned)(x2 - x1 + 1), c, covers + (x1 - x));
      else
        pixf.blend_hline(x1, y, (unsigned)(x2 - x1 + 1), c, run);
    } while (renBase.next_clip_box());
  };
  const uint8_t* p = data + 16;
  const uint8_t* end = data + size;
  while (end - p >= 12) {
    const uint8_t* record = p;
    int32_t recordSize = readInt32(p);
    if (recordSize < 12 || recordSize > end - record) return;
    const uint8_t* recordEnd = record + recordSize;
    int y = readInt32(p + 4) + oy;
    int spans = readInt32(p + 8);
    p += 12;
    for (int i = 0; i < spans; i++) {
      if (recordEnd - p < 8) return;
      int x = readInt32(p);
      int len = readInt32(p + 4);
      p += 8;
      if (len < 0) {
        if (recordEnd - p < 1) return;
        long run = -(long)len;
        if (x < minX || (long)x + run - 1 > maxX) return;
        span(x + ox, y, (int)run, nullptr, *p);
        p += 1;
      } else {
        if (len == 0 || recordEnd - p < len) return;
        if (x < minX || (long)x + len - 1 > maxX) return;
        span(x + ox, y, len, p, 0);
        p += len;
      }
    }
    p = recordEnd;
  }
}

template <class Target>
void Painter::renderCoverage(const uint8_t* data, unsigned size, int ox, int oy, Target& target) {
  if constexpr (std::is_same_v<Target, PixelTarget>) {
    if (!useMask) {
      blitCoverage(data, size, ox, oy);
      return;
    }
  }
  if (!data || size <= 16) return;
  int minX = readInt32(data);
  int maxX = readInt32(data + 8);
  // Bounds wider than any text size the coverage buffer for nothing.
  if (maxX < minX || (long)maxX - (long)minX > (1L << 20)) return;
  if ((long)minX + ox < -(1L << 30) || (long)maxX + ox > (1L << 30)) return;
  // Spans must lie inside the stored bounds; anything else ends the data.
  const uint8_t* p = data + 16;
  const uint8_t* end = data + size;
  auto& scan = useMask ? static_cast<agg::scanline_u8&>(slMask) : sl;
  scan.reset(minX + ox, maxX + ox);
  while (end - p >= 12) {
    const uint8_t* record = p;
    int32_t recordSize = readInt32(p);
    if (recordSize < 12 || recordSize > end - record) return;
    const uint8_t* recordEnd = record + recordSize;
    int y = readInt32(p + 4);
    int spans = readInt32(p + 8);
    p += 12;
    scan.reset_spans();
    int added = 0;
    for (int i = 0; i < spans; i++) {
      if (recordEnd - p < 8) return;
      int x = readInt32(p);
      int len = readInt32(p + 4);
      p += 8;
      if (len < 0) {
        if (recordEnd - p < 1) return;
        long run = -(long)len;
        if (x < minX || (long)x + run - 1 > maxX) return;
        scan.add_span(x + ox, (unsigned)run, *p);
        p += 1;
      } else {
        if (len == 0 || recordEnd - p < len) return;
        if (x < minX || (long)x + len - 1 > maxX) return;
        scan.add_cells(x + ox, (unsigned)len, p);
        p += len;
      }
      added++;
    }
    p = recordEnd;
    if (!added) continue;
    if (useMask)
      slMask.finalize(y + oy);
    else
      sl.finalize(y + oy);
    scanlineInto(scan, target);
  }
}

template <class Target>
void Painter::renderGlyph(AggFont* font, double x, double y, const GlyphCache* glyph, double angle, Target& target) {
  if (!glyph) return;
  const FontOptions& o = font->options;
  if (!o.outline) {
    renderCoverage(glyph->data.data(), (unsigned)glyph->data.count(), roundHalfAway(x), roundHalfAway(y), target);
    return;
  }
  GlyphCacheOutlinePainter& pipe = outlinePainter<Target>();
  pipe.setGamma(o.gamma);
  agg::trans_affine& g = pipe.matrix;
  g = agg::trans_affine_scaling(o.glyphHorzScale / 100.0, o.glyphVertScale);
  if (angle != 0) g *= agg::trans_affine_rotation(angle * kPi / 180.0);
  if (o.skewing != 0) g *= agg::trans_affine(1.0, 0.0, tan(-o.skewing * subpixels / 3.0), 1.0, 0.0, 0.0);
  g *= agg::trans_affine_translation(x, y);
  pipe.ras.reset();
  if (glyph->data.count()) {
    pipe.reader.init(glyph->data.data(), (unsigned)glyph->data.count(), 0, 0, 1.0);
    if (fabs(o.weight) < 0.05) {
      pipe.ras.add_path(pipe.shaped);
    } else {
      double w = o.weight * font->height / 15.0;
      if (glyph->kind == 2) w = -w;
      pipe.contour.width(w);
      pipe.ras.add_path(pipe.unstretched);
    }
    if (useMask)
      sweepInto(pipe.ras, slMask, target);
    else
      sweepInto(pipe.ras, sl32, target);
  }
  auto bar = [&](double u, double h) {
    pipe.rect.remove_all();
    pipe.rect.move_to(0, u);
    pipe.rect.line_to(glyph->advance, u);
    pipe.rect.line_to(glyph->advance, u + h);
    pipe.rect.line_to(0, u + h);
    pipe.rect.close_polygon();
    pipe.ras.reset();
    pipe.ras.add_path(pipe.bar);
    if (useMask)
      sweepInto(pipe.ras, slMask, target);
    else
      sweepInto(pipe.ras, sl32, target);
  };
  if (font->style & 4) bar((double)(int)(0.5 - font->underlinePosition), font->underlineThickness);
  if (font->style & 8) bar(-(double)(int)(font->ascender * 2 / 5), font->underlineThickness);
}

void Painter::paintGlyph(AggFont* font, double x, double y, const GlyphCache* glyph, const agg::rgba8& colour,
                         double angle) {
  renSolid.color(colour);
  PixelTarget t{this};
  renderGlyph(font, x, y, glyph, angle, t);
}

void Painter::rasterizeGlyph(AggFont* font, double x, double y, const GlyphCache* glyph, double angle,
                             ScanlineStorage& storage) {
  renderGlyph(font, x, y, glyph, angle, storage);
}

void Painter::flushScanlines(const uint8_t* data, unsigned size, double x, double y, uint8_t r, uint8_t g, uint8_t b,
                             uint8_t a) {
  renSolid.color(agg::rgba8(r, g, b, a));
  PixelTarget t{this};
  renderCoverage(data, size, roundHalfAway(x), roundHalfAway(y), t);
}

// Measuring

double PaintInfo::slantAllowance(const AggFont* font) {
  if (font->options.skewing > 0) return font->options.skewing * font->height / 3.0 * 100.0;
  if (font->style & 2) return 0.03 * font->height * 100.0;
  return 0;
}

void PaintInfo::calcTextDoubleSize(AggFont* font, const char* text, int len, DrawOffset offset, double& width,
                                   double& height, double scale) {
  font->resetGlyphPair();
  font->select();
  double penX = 100, penY = 0;
  const double hs = font->options.glyphHorzScale * scale;
  bool trim = offset == DRAW_OFFSET_TRIM && !font->fixedWidth();
  TextWalk walk(text, len);
  unsigned code;
  const char* start;
  bool first = true;
  while (walk.next(code, start)) {
    GlyphCache* g = font->glyph((wchar_t)code, GLYPH_DATA_OUTLINE, scale);
    font->addKerning(penX, penY);
    if (first && trim) penX -= g->x1 * hs;
    penX += g->advance * hs;
    font->addInterval(penX);
    first = false;
  }
  width = len > 0 && text ? (penX + slantAllowance(font)) / 100.0 : 0;
  height = font->options.glyphVertScale * font->lineHeight * scale;
}

void PaintInfo::calcTextSize(AggFont* font, const char* text, int len, DrawOffset offset, int& width, int& height,
                             double scale) {
  double w, h;
  calcTextDoubleSize(font, text, len, offset, w, h, scale);
  width = (int)(w + 0.5);
  height = (int)(h + 0.5);
}

double PaintInfo::calcTextWitdh(AggFont* font, const char* text, int len, double& width, double& pen, bool newLine) {
  double start;
  if (newLine) {
    width = 0;
    font->resetGlyphPair();
    font->select();
    start = pen;
    pen = 100;
  } else {
    font->select();
    start = pen;
  }
  if (len <= 0 || !text) return 0;
  double penY = 0;
  const double hs = font->options.glyphHorzScale;
  TextWalk walk(text, len);
  unsigned code;
  const char* s;
  while (walk.next(code, s)) {
    GlyphCache* g = font->glyph((wchar_t)code, GLYPH_DATA_OUTLINE, 1.0);
    font->addKerning(pen, penY);
    pen += g->advance * hs;
    font->addInterval(pen);
  }
  double total = pen + slantAllowance(font);
  width = total / 100.0;
  return (total - start) / 100.0;
}

bool PaintInfo::updateForEllipsis(AggFont* font, char* text, int& len, int maxLen, double width,
                                  const char* ellipsis, int ellipsisLen) {
  if (len <= 0 || !font || !text) return false;
  font->resetGlyphPair();
  font->select();
  double penX = 100, penY = 0;
  const double limit = 100.0 * width;
  const double hs = font->options.glyphHorzScale;
  char* last = nullptr;
  TextWalk walk(text, len);
  unsigned code;
  const char* start;
  while (walk.next(code, start)) {
    GlyphCache* g = font->glyph((wchar_t)code, GLYPH_DATA_OUTLINE, 1.0);
    font->addKerning(penX, penY);
    double candidate = penX + g->advance * hs;
    if (candidate > limit) {
      if (!last || last == text) return false;
      if ((last - text) + ellipsisLen > maxLen) return false;
      int i = 0;
      for (; i < ellipsisLen && ellipsis && ellipsis[i]; i++) last[i] = ellipsis[i];
      for (; i < ellipsisLen; i++) last[i] = 0;
      len = (int)(last - text) + ellipsisLen;
      return true;
    }
    penX = candidate;
    font->addInterval(penX);
    last = const_cast<char*>(start);
  }
  return false;
}

bool PaintInfo::existUnknownGlyph(AggFont* font, const char* text, unsigned len) {
  if (!len || !font || !text) return false;
  font->resetGlyphPair();
  font->select();
  TextWalk walk(text, len > 0x7fffffffu ? 0x7fffffff : (int)len);
  unsigned code;
  const char* start;
  while (walk.next(code, start))
    if (font->glyph((wchar_t)code, GLYPH_DATA_OUTLINE, 1.0)->index == 0) return true;
  return false;
}

// Drawing

void Painter::textOut(AggFont* font, const char* text, int len, double x, double y, DrawOffset offset, double scale,
                      uint8_t r, uint8_t g, uint8_t b, uint8_t a, unsigned flags) {
  if (len <= 0 || !text || !font) return;
  font->resetGlyphPair();
  font->select();
  const FontOptions& o = font->options;
  const double hs = o.glyphHorzScale * scale;
  double penX = 0;
  double x0 = x + 1;
  double penY = o.flipY ? y + (int)(font->ascender + 0.5) * o.glyphVertScale * scale : y;
  bool trim = offset == DRAW_OFFSET_TRIM && !font->fixedWidth();
  agg::rgba8 colour(r, g, b, a);
  TextWalk walk(text, len);
  unsigned code;
  const char* start;
  bool first = true;
  while (walk.next(code, start)) {
    GlyphCache* gl = font->glyph((wchar_t)code, GLYPH_DATA_OUTLINE, scale);
    font->addKerning(penX, penY);
    if (first && trim) penX -= gl->x1 * hs;
    // A trailing space is not underlined or struck through.
    bool bare = (flags & 1) && code == 32 && !first && walk.atEnd();
    uint32_t style = font->style;
    if (bare) font->style &= ~0xCu;
    paintGlyph(font, penX / 100.0 + x0, penY, gl, colour, 0);
    font->style = style;
    penX += gl->advance * hs;
    font->addInterval(penX);
    first = false;
  }
}

void Painter::textOut(AggFont* font, const char* text, int len, double x, double y, DrawOffset offset, double,
                      double angle, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  renSolid.color(agg::rgba8(r, g, b, a));
  if (len <= 0 || !text || !font) return;
  font->resetGlyphPair();
  font->select();
  const FontOptions& o = font->options;
  const double hs = o.glyphHorzScale;
  double penX = 0;
  double x0 = x + 1;
  double penY = o.flipY ? y + (int)(font->ascender + 0.5) * o.glyphVertScale : y;
  double s = sin(angle * kPi / 180.0), c = cos(angle * kPi / 180.0);
  bool trim = offset == DRAW_OFFSET_TRIM && !font->fixedWidth();
  PixelTarget t{this};
  TextWalk walk(text, len);
  unsigned code;
  const char* start;
  bool first = true;
  while (walk.next(code, start)) {
    GlyphCache* gl = font->glyph((wchar_t)code, GLYPH_DATA_OUTLINE, 1.0);
    font->addKerning(penX, penY);
    if (first && trim) penX -= gl->x1 * hs;
    double m = penX / 100.0, d = penY - y;
    renderGlyph(font, x0 + m * c - d * s, y + m * s + d * c, gl, angle, t);
    penX += gl->advance * hs;
    font->addInterval(penX);
    first = false;
  }
}

void Painter::rasterizeText(AggFont* font, const char* text, int len, double angle, ScanlineStorage& storage) {
  if (len <= 0 || !text || !font) return;
  font->resetGlyphPair();
  font->select();
  const FontOptions& o = font->options;
  const double hs = o.glyphHorzScale;
  double penX = 0;
  double penY = o.flipY ? (int)(font->ascender + 0.5) * o.glyphVertScale : 0;
  double s = sin(angle * kPi / 180.0), c = cos(angle * kPi / 180.0);
  bool trim = !font->fixedWidth();
  TextWalk walk(text, len);
  unsigned code;
  const char* start;
  bool first = true;
  while (walk.next(code, start)) {
    GlyphCache* gl = font->glyph((wchar_t)code, GLYPH_DATA_OUTLINE, 1.0);
    font->addKerning(penX, penY);
    if (first && trim) penX -= gl->x1 * hs;
    double m = penX / 100.0, d = penY;
    renderGlyph(font, m * c - d * s + 1, m * s + d * c, gl, angle, storage);
    penX += gl->advance * hs;
    font->addInterval(penX);
    first = false;
  }
}

}  // namespace gui
