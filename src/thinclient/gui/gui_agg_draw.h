// The software painter: an AGG pipeline over 32-bit pixels that its owner
// provides (bytes blue, green, red, alpha; straight alpha), glyph drawing,
// text measuring and drawing, and surface resampling.
#pragma once

#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_surface.h>
#include <stdint.h>
#include <string.h>

#include "adt/adt_array.h"
#include "agg_alpha_mask_u8.h"
#include "agg_basics.h"
#include "agg_color_rgba.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_renderer_mclip.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_scanline_storage_aa.h"
#include "agg_scanline_u.h"
#include "gui_agg_freetype.h"

namespace gui {

// Exponent of the painter's coverage table.
extern double paintGamma;

// 1 removes the first glyph's left bearing so that a text starts at its first
// inked column (not for fixed-width faces).
enum DrawOffset { DRAW_OFFSET_NONE = 0, DRAW_OFFSET_TRIM = 1 };

// Pixels as blue, green, red, alpha with straight alpha; blending never
// darkens towards the black of a transparent pixel.
class PixelFormatRGB {
 public:
  typedef agg::rgba8 color_type;
  typedef agg::int8u value_type;
  typedef agg::int32u calc_type;
  typedef agg::rendering_buffer rbuf_type;
  typedef rbuf_type::row_data row_data;
  enum { pix_width = 4, num_components = 4 };

  PixelFormatRGB() : rbuf_(nullptr) {}
  explicit PixelFormatRGB(rbuf_type& rb) : rbuf_(&rb) {}
  void attach(rbuf_type& rb) { rbuf_ = &rb; }

  unsigned width() const { return rbuf_->width(); }
  unsigned height() const { return rbuf_->height(); }
  int stride() const { return rbuf_->stride(); }
  agg::int8u* row_ptr(int y) { return rbuf_->row_ptr(y); }
  const agg::int8u* row_ptr(int y) const { return rbuf_->row_ptr(y); }
  row_data row(int y) const { return rbuf_->row(y); }
  agg::int8u* pix_ptr(int x, int y) { return rbuf_->row_ptr(y) + x * 4; }

  // One pixel P gets colour c with coverage k (0 to 255).
  static void blend(agg::int8u* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned k) {
    if (a == 0) return;
    if (a == 255 && k == 255) {
      p[0] = (agg::int8u)b;
      p[1] = (agg::int8u)g;
      p[2] = (agg::int8u)r;
      p[3] = 255;
      return;
    }
    unsigned t = a * k + 128;
    blendAlpha(p, r, g, b, (t + (t >> 8)) >> 8);
  }
  // The same with the effective alpha a * k / 255 worked out. Each channel
  // becomes ((c - x) * alpha + x * 256) >> 8, computed as
  // (c * alpha + x * (256 - alpha)) >> 8 with red and blue side by side.
  static void blendAlpha(agg::int8u* p, unsigned r, unsigned g, unsigned b, unsigned alpha) {
    unsigned pa = p[3];
    if (pa == 0) {
      p[0] = (agg::int8u)b;
      p[1] = (agg::int8u)g;
      p[2] = (agg::int8u)r;
      p[3] = (agg::int8u)alpha;
      return;
    }
    uint32_t px;
    memcpy(&px, p, 4);
    const uint32_t inv = 256 - alpha;
    uint32_t rb = (((r << 16) | b) * alpha + (px & 0x00FF00FFu) * inv) >> 8;
    uint32_t gg = ((g << 8) * alpha + (px & 0x0000FF00u) * inv) >> 8;
    uint32_t a = pa + alpha - ((alpha * pa + 255) >> 8);
    px = (rb & 0x00FF00FFu) | (gg & 0x0000FF00u) | (a << 24);
    memcpy(p, &px, 4);
  }
  // Covers of an opaque colour: the effective alpha is the coverage.
  static void blendOpaqueSpan(agg::int8u* p, unsigned len, const color_type& c, const agg::int8u* covers) {
    for (unsigned i = 0; i < len; i++, p += 4) {
      unsigned k = covers[i];
      if (k == 255) {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        p[3] = 255;
      } else if (k || !p[3]) {
        blendAlpha(p, c.r, c.g, c.b, k);
      }
    }
  }

  color_type pixel(int x, int y) const {
    const agg::int8u* p = rbuf_->row_ptr(y) + x * 4;
    return color_type(p[2], p[1], p[0], p[3]);
  }
  void copy_pixel(int x, int y, const color_type& c) {
    agg::int8u* p = pix_ptr(x, y);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    p[3] = c.a;
  }
  void blend_pixel(int x, int y, const color_type& c, agg::int8u cover) { blend(pix_ptr(x, y), c.r, c.g, c.b, c.a, cover); }
  void copy_hline(int x, int y, unsigned len, const color_type& c) {
    agg::int8u* p = pix_ptr(x, y);
    for (unsigned i = 0; i < len; i++, p += 4) {
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      p[3] = c.a;
    }
  }
  void copy_vline(int x, int y, unsigned len, const color_type& c) {
    for (unsigned i = 0; i < len; i++) copy_pixel(x, y + (int)i, c);
  }
  void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) {
    if (c.a == 0) return;
    agg::int8u* p = pix_ptr(x, y);
    if (c.a == 255 && cover == 255) {
      for (unsigned i = 0; i < len; i++, p += 4) {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        p[3] = 255;
      }
      return;
    }
    unsigned t = c.a * cover + 128;
    unsigned alpha = (t + (t >> 8)) >> 8;
    for (unsigned i = 0; i < len; i++, p += 4) blendAlpha(p, c.r, c.g, c.b, alpha);
  }
  void blend_vline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) {
    for (unsigned i = 0; i < len; i++) blend(pix_ptr(x, y + (int)i), c.r, c.g, c.b, c.a, cover);
  }
  void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) {
    if (c.a == 0) return;
    agg::int8u* p = pix_ptr(x, y);
    if (c.a == 255) {
      blendOpaqueSpan(p, len, c, covers);
      return;
    }
    for (unsigned i = 0; i < len; i++, p += 4) blend(p, c.r, c.g, c.b, c.a, covers[i]);
  }
  void blend_solid_vspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) {
    for (unsigned i = 0; i < len; i++) blend(pix_ptr(x, y + (int)i), c.r, c.g, c.b, c.a, covers[i]);
  }
  void copy_color_hspan(int x, int y, unsigned len, const color_type* colors) {
    for (unsigned i = 0; i < len; i++) copy_pixel(x + (int)i, y, colors[i]);
  }
  void copy_color_vspan(int x, int y, unsigned len, const color_type* colors) {
    for (unsigned i = 0; i < len; i++) copy_pixel(x, y + (int)i, colors[i]);
  }
  void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                         agg::int8u cover) {
    agg::int8u* p = pix_ptr(x, y);
    for (unsigned i = 0; i < len; i++, p += 4)
      blend(p, colors[i].r, colors[i].g, colors[i].b, colors[i].a, covers ? covers[i] : cover);
  }
  void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                         agg::int8u cover) {
    for (unsigned i = 0; i < len; i++)
      blend(pix_ptr(x, y + (int)i), colors[i].r, colors[i].g, colors[i].b, colors[i].a, covers ? covers[i] : cover);
  }

 private:
  rbuf_type* rbuf_;
};

// Coverage of a whole text: every glyph rendered into it adds to what is
// already there (its preparation step keeps the content).
class ScanlineStorage : public agg::scanline_storage_aa8 {
 public:
  void prepare() {}
  // Empties the storage.
  void reset() { agg::scanline_storage_aa8::prepare(); }
};

class PaintBuffer {
 public:
  // A negative stride makes the last row in memory row 0.
  PaintBuffer(void* pixels, int width, int height, int stride);
  virtual ~PaintBuffer();
  PaintBuffer(const PaintBuffer&) = delete;
  PaintBuffer& operator=(const PaintBuffer&) = delete;

  int32_t width;
  int32_t height;
  agg::rendering_buffer rbuf;
};

// Text measuring with a sized font. Widths are in pixels; the pen runs in
// hundredths of a pixel.
class PaintInfo {
 public:
  static constexpr int subpixels = 1;

  static void calcTextDoubleSize(AggFont* font, const char* text, int len, DrawOffset offset, double& width,
                                 double& height, double scale);
  static void calcTextSize(AggFont* font, const char* text, int len, DrawOffset offset, int& width, int& height,
                           double scale);
  // Width of a line measured in pieces: `pen` carries the position between
  // calls, `width` the line's width so far; returns the piece's width.
  static double calcTextWitdh(AggFont* font, const char* text, int len, double& width, double& pen, bool newLine);
  // Replaces the tail of the text by the ellipsis so that it fits `width`
  // pixels without passing `maxLen` bytes; true when it shortened the text.
  static bool updateForEllipsis(AggFont* font, char* text, int& len, int maxLen, double width, const char* ellipsis,
                                int ellipsisLen);
  static bool existUnknownGlyph(AggFont* font, const char* text, unsigned len);
  // Room for slanted glyphs, in pen units.
  static double slantAllowance(const AggFont* font);
};

class Painter : public PaintBuffer, public PaintInfo {
 public:
  typedef agg::renderer_mclip<PixelFormatRGB> RendererBase;
  typedef agg::renderer_scanline_aa_solid<RendererBase> RendererSolid;
  typedef agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip<agg::ras_conv_int>> Rasterizer;
  typedef agg::alpha_mask_gray8 AlphaMask;

  // Null pixels and zero sizes make a painter without a target.
  Painter(void* pixels, int width, int height, int stride);
  ~Painter() override;

  // Writes (b, g, r, a) into every pixel, ignoring clip boxes and blending.
  void clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  // (x, y) is the left end of the glyph's baseline; the angle is in degrees.
  void paintGlyph(AggFont* font, double x, double y, const GlyphCache* glyph, const agg::rgba8& colour, double angle);
  void rasterizeGlyph(AggFont* font, double x, double y, const GlyphCache* glyph, double angle,
                      ScanlineStorage& storage);
  // Draws serialized coverage offset by (x, y).
  void flushScanlines(const uint8_t* data, unsigned size, double x, double y, uint8_t r, uint8_t g, uint8_t b,
                      uint8_t a);

  // (x, y) is the top left of the text's line box; len counts bytes.
  void textOut(AggFont* font, const char* text, int len, double x, double y, DrawOffset offset, double scale,
               uint8_t r, uint8_t g, uint8_t b, uint8_t a, unsigned flags);
  void textOut(AggFont* font, const char* text, int len, double x, double y, DrawOffset offset, double,
               double angle, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void rasterizeText(AggFont* font, const char* text, int len, double angle, ScanlineStorage& storage);

  // Sizes the alpha mask to the buffer (one byte per pixel, zero) and
  // returns its rows; drawing goes through it while useMask is set.
  uint8_t* allocMask();

  PixelFormatRGB pixf;
  RendererBase renBase;
  RendererSolid renSolid;
  agg::scanline_u8 sl;
  agg::scanline32_u8 sl32;
  Rasterizer ras;
  adt::Array<uint8_t> maskBuffer;
  agg::rendering_buffer maskRbuf;
  AlphaMask mask;
  agg::scanline_u8_am<AlphaMask> slMask;
  bool useMask = false;

 private:
  template <class Target>
  void renderGlyph(AggFont* font, double x, double y, const GlyphCache* glyph, double angle, Target& target);
  template <class Target>
  void renderCoverage(const uint8_t* data, unsigned size, int ox, int oy, Target& target);
  // Serialized coverage straight onto the pixels inside the clip boxes.
  void blitCoverage(const uint8_t* data, unsigned size, int ox, int oy);
};

// Resampling of SDL surfaces through AGG image filters. The scaled copy takes
// 24-bit blue, green, red pixels; the transformed one 32-bit blue, green,
// red, alpha pixels. Angles are in radians.
void prepareSurfaceWithScale(SDL_Surface* source, SDL_Surface* destination, double scale, SDL_Color background);
void prepareSurfaceWithTransform(SDL_Surface* source, SDL_Surface* destination, double scaleX, double scaleY,
                                 double angle, SDL_Color background, SDL_Point pivot, int clipWidth,
                                 int clipHeight, bool opaque);

}  // namespace gui
